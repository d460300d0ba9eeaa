#pragma once
#include "panels/FormView.h"

// Channel settings strip: cursor distances and magnifier level.
class CFormSet : public FormView {
    Q_OBJECT
public:
    explicit CFormSet(QWidget* parent = nullptr);
    ~CFormSet() override;
};
