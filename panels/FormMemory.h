#pragma once
#include "panels/FormView.h"

// Reflectogram library with the scale grids and their sites.
class CFormMemory : public FormView {
    Q_OBJECT
public:
    explicit CFormMemory(QWidget* parent = nullptr);
    ~CFormMemory() override;

    // The preview strip takes 250 more pixels of the library row while it is on.
    bool PreviewShown() const { return previewShown; }

Q_SIGNALS:
    // Emitted after the preview was switched on or off, so the frame can give the row its new height.
    void PreviewSwitched();

private:
    bool previewShown = false;
};
