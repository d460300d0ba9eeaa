#pragma once
#include "core/files/ImageSize.h"

#include <QDialog>

class QRadioButton;
class QSpinBox;

// What "Сохранить изображение" saves: the screen's own pixels, or the graphs drawn anew at a size.
struct ImageExportChoice {
    bool asOnScreen = true;
    ImageSize size; // when not asOnScreen
};

// "Сохранить изображение": "как на экране" or "заданный размер" with its width and height.
class CImageExportDlg : public QDialog {
    Q_OBJECT
public:
    explicit CImageExportDlg(const ImageExportChoice& initial, QWidget* parent = nullptr);

    ImageExportChoice Choice() const;

    QRadioButton* AsOnScreenButton() const { return asOnScreen; }
    QRadioButton* ChosenSizeButton() const { return chosenSize; }
    QSpinBox* WidthBox() const { return width; }
    QSpinBox* HeightBox() const { return height; }

    void accept() override; // a size beyond the pixel count is refused here, with the rule

private:
    QRadioButton* asOnScreen = nullptr; // children of the dialog
    QRadioButton* chosenSize = nullptr;
    QSpinBox* width = nullptr;
    QSpinBox* height = nullptr;
};
