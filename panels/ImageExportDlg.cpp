/*
 * Modal dialog that asks at what size to save a picture: as on screen, or a width and height in
 * pixels. The constructor fills the controls from the caller's initial choice, Choice() reads them
 * back, and accept() closes the dialog only when that choice passes the size check. Nothing is
 * written to disk here.
 */
#include "panels/ImageExportDlg.h"

#include "platform/qt/Dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* SideBox(int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    // The range comes before the value because setValue() clamps to the current range, 0 to 99 by
    // default: an initial 800 set first would become 99.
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

    auto* sizeGroup = new QGroupBox(QStringLiteral("Размер изображения"), this);
    auto* sizeLayout = new QVBoxLayout(sizeGroup);
    asOnScreen = new QRadioButton(QStringLiteral("как на экране"), sizeGroup);
    chosenSize = new QRadioButton(QStringLiteral("заданный размер:"), sizeGroup);
    sizeLayout->addWidget(asOnScreen);
    sizeLayout->addWidget(chosenSize);
    auto* form = new QFormLayout;
    width = SideBox(initial.size.width, sizeGroup);
    height = SideBox(initial.size.height, sizeGroup);
    form->addRow(QStringLiteral("Ширина:"), width);
    form->addRow(QStringLiteral("Высота:"), height);
    sizeLayout->addLayout(form);
    layout->addWidget(sizeGroup);
    (initial.asOnScreen ? asOnScreen : chosenSize)->setChecked(true);
    // Set by hand because the connections below come after setChecked(), so they miss the initial
    // state.
    width->setEnabled(!initial.asOnScreen);
    height->setEnabled(!initial.asOnScreen);
    // Watching one button is enough: the two share a parent and exclude each other, so picking
    // asOnScreen unchecks chosenSize and disables both boxes.
    connect(chosenSize, &QRadioButton::toggled, width, &QWidget::setEnabled);
    connect(chosenSize, &QRadioButton::toggled, height, &QWidget::setEnabled);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Сохранить..."), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // QDialog::accept is virtual, so this reaches the override below and its size check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

ImageExportChoice CImageExportDlg::Choice() const
{
    ImageExportChoice choice;
    choice.asOnScreen = asOnScreen->isChecked();
    // Filled in even when asOnScreen is true; the numbers then come from the disabled boxes.
    choice.size = ImageSize{width->value(), height->value()};
    return choice;
}

void CImageExportDlg::accept()
{
    const ImageExportChoice choice = Choice();
    if (!choice.asOnScreen && !ImageSizeAllowed(choice.size)) {
        platform::CurrentDialogs().MessageBox(this, "Такой размер не подходит: нужно " + ImageSizeRule() + ".",
                                              "Сохранить изображение", platform::MsgIcon::Warning,
                                              platform::MsgButtons::Ok);
        // Leaving without QDialog::accept() keeps the dialog open with the entered numbers.
        return;
    }
    QDialog::accept();
}
