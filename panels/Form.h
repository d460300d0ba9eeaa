#pragma once
#include "panels/FormView.h"

// Overview of the whole range (the second screen).
class CForm : public FormView {
    Q_OBJECT
public:
    explicit CForm(QWidget* parent = nullptr);
    ~CForm() override;
};
