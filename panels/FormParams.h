#pragma once
#include "panels/FormView.h"

// Channel parameters: trace offsets, speed and markers.
class CFormParams : public FormView {
    Q_OBJECT
public:
    explicit CFormParams(QWidget* parent = nullptr);
    ~CFormParams() override;
};
