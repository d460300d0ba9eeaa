/*
 * Asks whether the graph picture is saved as the screen shows it or at a typed width and height,
 * and hands the answer back through Choice(). The constructor fills the controls from the choice
 * it is given, and accept() lets the dialog close only when the answer can be used.
 */
#include "panels/graph/ImageExportDlg.h"

#include "panels/base/DialogButtons.h"

#include "platform/qt/Dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* SideBox(int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    // The range comes before the value: a new QSpinBox ends at 99 and would cut a larger side down
    // to that.
    box->setRange(kMinImageSide, kMaxImageSide);
    box->setSuffix(QStringLiteral(" пикс."));
    box->setValue(value);
    return box;
}

} // namespace

CImageExportDlg::CImageExportDlg(const ImageExportChoice& initial, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Сохранить изображение"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    const ChoicePair sizes = AddChoicePair(*layout, QStringLiteral("Размер изображения"),
                                           QStringLiteral("как на экране"), QStringLiteral("заданный размер:"));
    asOnScreen = sizes.first;
    chosenSize = sizes.second;
    auto* form = new QFormLayout;
    width = SideBox(initial.size.width, sizes.group);
    height = SideBox(initial.size.height, sizes.group);
    form->addRow(QStringLiteral("Ширина:"), width);
    form->addRow(QStringLiteral("Высота:"), height);
    sizes.rows->addLayout(form);
    (initial.asOnScreen ? asOnScreen : chosenSize)->setChecked(true);
    // Set by hand, because the radio button was checked before the connections below exist and its
    // toggled signal reached neither box.
    width->setEnabled(!initial.asOnScreen);
    height->setEnabled(!initial.asOnScreen);
    connect(chosenSize, &QRadioButton::toggled, width, &QWidget::setEnabled);
    connect(chosenSize, &QRadioButton::toggled, height, &QWidget::setEnabled);

    AddAcceptCancel(*this, *layout, QStringLiteral("Сохранить..."));
}

ImageExportChoice CImageExportDlg::Choice() const
{
    ImageExportChoice choice;
    choice.asOnScreen = asOnScreen->isChecked();
    choice.size = ImageSize{width->value(), height->value()};
    return choice;
}

void CImageExportDlg::accept()
{
    const ImageExportChoice choice = Choice();
    // The spin boxes bound each side alone; this tests the two together, and only when they will
    // be used. Returning without QDialog::accept() keeps the dialog open with the typed numbers.
    if (!choice.asOnScreen && !ImageSizeAllowed(choice.size)) {
        platform::CurrentDialogs().MessageBox(this, "Такой размер не подходит: нужно " + ImageSizeRule() + ".",
                                              "Сохранить изображение", platform::MsgIcon::Warning,
                                              platform::MsgButtons::Ok);
        return;
    }
    QDialog::accept();
}
