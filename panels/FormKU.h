/*
 * Declares a FormView panel that takes an optional parent widget.
 */
#pragma once
#include "panels/FormView.h"

// Velocity table panel.
class CFormKU : public FormView {
    Q_OBJECT
public:
    explicit CFormKU(QWidget* parent = nullptr);
    ~CFormKU() override;
};
