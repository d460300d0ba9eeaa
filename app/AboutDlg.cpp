/*
 * Lays out a fixed-size modal box by hand in dialog units. Each text line may outgrow its box and
 * push the next one down; the button then moves right of the widest line, and the dialog's size is
 * taken last from where both ended. Showing the box refreshes the version text and focuses the
 * button.
 */
#include "app/AboutDlg.h"

#include "app/Icons.h"
#include "resources/Maker.h"

#include "platform/qt/DialogUnits.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    setModal(true);
    const platform::DialogUnits du = platform::DialogUnits::Of(*this);

    auto* picture = new QLabel(this);
    const QRect pictureRect = du(11, 17, 20, 20);
    // Horizontal and vertical dialog units differ in pixels, so 20 by 20 need not be square; the
    // smaller side fits the box both ways.
    const int side = std::min(pictureRect.width(), pictureRect.height());
    picture->setPixmap(icons::AboutPicture(side, devicePixelRatioF()));
    picture->setGeometry(pictureRect.x(), pictureRect.y(), side, side);

    // Lines may be wider and taller than their boxes in this font: let them grow and keep them apart.
    int linesRight = 0;
    int previousBottom = 0;
    auto addLine = [&](const QString& text, QRect box) {
        auto* label = new QLabel(text, this);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box.setWidth(std::max(box.width(), label->sizeHint().width()));
        box.setHeight(std::max(box.height(), label->sizeHint().height()));
        // The mail and web boxes touch, since 41 + 8 = 49, so a mail line that grows in height
        // moves the web line down.
        if (box.top() < previousBottom)
            box.moveTop(previousBottom);
        label->setGeometry(box);
        linesRight = std::max(linesRight, box.right());
        previousBottom = box.bottom() + 1;
    };
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    addLine(u(maker::kName) + QStringLiteral(", ") + u(maker::kYear), du(40, 10, 83, 8));
    addLine(QStringLiteral("Тел.: ") + u(maker::kPhone), du(53, 28, 116, 8));
    addLine(QStringLiteral("E-mail: ") + u(maker::kMail), du(54, 41, 119, 8));
    addLine(QStringLiteral("Web: ") + u(maker::kSite), du(54, 49, 119, 8));

    okButton = new QPushButton(QStringLiteral("OK"), this);
    QRect okRect = du(178, 34, 50, 16);
    // linesRight is final only after the last addLine call; a line added below this point could
    // run under the button.
    okRect.moveLeft(std::max(okRect.left(), linesRight + qRound(5 * du.x)));
    okButton->setGeometry(okRect);
    okButton->setDefault(true);
    okButton->setAutoDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    versionEdit = new QLineEdit(this);
    versionEdit->setObjectName(QStringLiteral("versionEdit"));
    versionEdit->setGeometry(du(125, 10, 40, 12));
    versionEdit->hide();

    const QSize box = du(0, 0, 235, 71).size();
    setFixedSize(std::max(box.width(), okRect.right() + 1 + qRound(7 * du.x)),
                 std::max(box.height(), previousBottom + qRound(7 * du.y)));
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::showEvent(QShowEvent* event)
{
    // Set at each show, so text written earlier through VersionEdit() is replaced.
    versionEdit->setText(QStringLiteral("v. 1.1.7"));
    okButton->setFocus();
    QDialog::showEvent(event);
}
