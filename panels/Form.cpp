/*
 * Passes the parent widget to FormView and defaults the destructor.
 */
#include "panels/Form.h"

CForm::CForm(QWidget* parent) : FormView(parent) {}

CForm::~CForm() = default;
