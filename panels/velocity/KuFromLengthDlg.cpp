/*
 * Works out a KU from the distance between the document's two cursors and a length typed by the
 * operator. The distance is taken once in the constructor, and Recompute combines it with the text
 * on each edit and keeps the outcome in `result`, which both commands read. Apply hands that KU to
 * the document and broadcasts the change. AddToTable writes it as a new row to the velocity
 * panel's file and has the panel read the file again. Both commands first check the refusal and
 * then pass through Confirmed.
 */
#include "panels/velocity/KuFromLengthDlg.h"

#include "core/document/Hints.h"
#include "core/document/VelmarDoc.h"
#include "core/files/VelocityTable.h"
#include "panels/velocity/FormKU.h"
#include "panels/base/WriteFailure.h"
#include "platform/Format.h"
#include "platform/qt/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

constexpr const char* kCaption = "КУ по известной длине";
constexpr const char* kGridApplied =
    "Применена сетка масштабов: КУ задают ее участки. Чтобы установить общий КУ, снимите сетку.";
constexpr const char* kOpenTable = "Таблица КУ не открыта. Открыть или создать таблицу сейчас?";
constexpr const char* kNoTable =
    "Таблица КУ не открыта. Откройте ее кнопкой «Открыть файл» в панели таблицы КУ.";

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CKuFromLengthDlg::CKuFromLengthDlg(CVelmarDoc& document, CFormKU* velocityTable, QWidget* parent)
    : QDialog(parent), doc(document), table(velocityTable)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    setModal(true);
    // The order of the cursors does not matter: positions 80 and 120 give a span of 40 either way
    // round. The span is not read again while the dialog lives.
    span = std::abs(doc.cursor1.position - doc.cursor2.position);

    auto* grid = new QGridLayout(this);
    const auto row = [&](int r, const char* title, QWidget* field) {
        grid->addWidget(new QLabel(QString::fromUtf8(title), this), r, 0);
        grid->addWidget(field, r, 1);
    };
    spanLabel = new QLabel(Utf8(platform::Format("%.3f", span)), this);
    row(0, "Отрезок |К1 − К2|, позиций:", spanLabel);
    lengthEdit = new QLineEdit(this);
    row(1, "Известная длина, м:", lengthEdit);
    kuLabel = new QLabel(this);
    row(2, "КУ:", kuLabel);
    halfSpeedLabel = new QLabel(this);
    row(3, "V/2, м/мкс:", halfSpeedLabel);
    messageLabel = new QLabel(this);
    messageLabel->setWordWrap(true);
    messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the longest reason, so the dialog does not jump as the reasons change.
    messageLabel->setMinimumWidth(fontMetrics().averageCharWidth() * 56);
    messageLabel->setMinimumHeight(fontMetrics().lineSpacing() * 3);
    grid->addWidget(messageLabel, 4, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    applyButton = new QPushButton(QStringLiteral("Применить"), this);
    addButton = new QPushButton(QStringLiteral("Добавить в таблицу КУ..."), this);
    closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    for (QPushButton* b : {applyButton, addButton, closeButton}) {
        // With auto-default left on, Enter in the length field could also press a button, on top
        // of the Apply call that returnPressed makes.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 5, 0, 1, 2);
    connect(applyButton, &QPushButton::clicked, this, &CKuFromLengthDlg::Apply);
    connect(addButton, &QPushButton::clicked, this, &CKuFromLengthDlg::AddToTable);
    connect(closeButton, &QPushButton::clicked, this, &CKuFromLengthDlg::reject);
    connect(lengthEdit, &QLineEdit::textChanged, this, &CKuFromLengthDlg::Recompute);
    // Enter in the length field applies, as the operator expects of the dialog's main action.
    connect(lengthEdit, &QLineEdit::returnPressed, this, &CKuFromLengthDlg::Apply);

    // No textChanged has fired yet, so the first state is set by hand. It has to come after the
    // labels and buttons are made, because Recompute writes to them.
    Recompute();
    lengthEdit->setFocus();
}

CKuFromLengthDlg::~CKuFromLengthDlg() = default;

void CKuFromLengthDlg::Say(const QString& text)
{
    messageLabel->setText(text);
}

// An implausible KU still counts as usable: both buttons stay enabled and the message line carries
// the warning, while the question itself waits for Confirmed. Only a refusal blanks the two values
// to a dash and disables the buttons.
void CKuFromLengthDlg::Recompute()
{
    result = KuFromKnownLength(span, lengthEdit->text().toStdString());
    const bool usable = result.refusal == KnownLengthRefusal::None;
    kuLabel->setText(usable ? Utf8(platform::Format("%.3f", result.ku)) : QStringLiteral("—"));
    halfSpeedLabel->setText(usable ? Utf8(platform::Format("%.1f", result.halfSpeed)) : QStringLiteral("—"));
    Say(Utf8(usable ? ImplausibleKuText(result.ku) : KnownLengthRefusalText(result.refusal)));
    applyButton->setEnabled(usable);
    addButton->setEnabled(usable);
}

// A plausible KU passes without a question. For any other, every answer but Yes makes the caller
// stop before it changes anything.
bool CKuFromLengthDlg::Confirmed()
{
    if (PlausibleCableKu(result.ku))
        return true;
    return platform::CurrentDialogs().MessageBox(this, ImplausibleKuText(result.ku) + "\nВсе равно использовать его?",
                                                 kCaption, platform::MsgIcon::Warning,
                                                 platform::MsgButtons::YesNo) == platform::MsgResult::Yes;
}

void CKuFromLengthDlg::Apply()
{
    // Enter in the length field gets here even while the button is disabled, so the button state
    // alone does not protect the document.
    if (result.refusal != KnownLengthRefusal::None)
        return; // the message already says why
    // Checked before Confirmed, so the operator is not asked about a value that cannot be applied
    // anyway. AddToTable has no such check, because a new row leaves the document's KU alone.
    if (doc.gridInUse) {
        platform::CurrentDialogs().MessageBox(this, kGridApplied, kCaption, platform::MsgIcon::Information,
                                              platform::MsgButtons::Ok);
        return;
    }
    // The unrounded KU goes to the document, though the label shows three decimals. When SetKu
    // returns false, the views are not updated and no success text appears.
    if (!Confirmed() || !doc.SetKu(result.ku))
        return;
    doc.UpdateAllViews(nullptr, hint::General);
    Say(Utf8(platform::Format("КУ %.3f установлен.", result.ku)));
}

void CKuFromLengthDlg::AddToTable()
{
    if (result.refusal != KnownLengthRefusal::None)
        return;
    if (!Confirmed())
        return;
    if (table == nullptr) {
        platform::CurrentDialogs().MessageBox(this, kNoTable, kCaption, platform::MsgIcon::Information,
                                              platform::MsgButtons::Ok);
        return;
    }
    // The panel's default is a folder: no table is open then, and this modal dialog would keep the
    // operator from the panel's "Открыть файл".
    if (!table->NamesTableFile()) {
        // The conditions run in order: the chooser opens only after Yes, and the path is tested
        // again after it, since the row needs a path that names a file.
        if (platform::CurrentDialogs().MessageBox(this, kOpenTable, kCaption, platform::MsgIcon::Question,
                                                  platform::MsgButtons::YesNo) != platform::MsgResult::Yes ||
            !table->ChooseTable(this) || !table->NamesTableFile())
            return;
    }
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Добавить в таблицу КУ"),
                                               QStringLiteral("Название:"), QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    // The table as the panel holds it, so rows shown there are kept even if a save of theirs failed.
    std::vector<VelocityEntry> entries = table->Entries();
    // The row keeps the KU as text with three decimals, so 1.23456 is stored as "1.235". It goes
    // into a copy, and the panel's own rows stay as they were until the write succeeds.
    entries.push_back({name.toStdString(), platform::Format("%.3f", result.ku)});
    const std::string path = table->TablePath();
    // Captures the local path and rows by reference, so it must not be called after this function
    // returns.
    const auto write = [&] { return WriteVelocityTable(path, entries); };
    // The edit description compares the panel's rows with the extended copy, so it has to be built
    // before LoadTable replaces the panel's rows. On failure the function ends here, without the
    // reload or the success text.
    if (!ReportWriteFailure(this, path, RecordedWrite(&doc.edits, path, DescribeTableEdit(table->Entries(), entries), write),
                            "Строка не добавлена."))
        return;
    table->LoadTable();
    Say(Utf8("Строка «" + name.toStdString() + "» добавлена в таблицу КУ."));
}
