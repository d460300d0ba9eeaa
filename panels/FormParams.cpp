/*
 * Constructs the FormView base with the parent and defaults destruction.
 */
#include "panels/FormParams.h"

CFormParams::CFormParams(QWidget* parent) : FormView(parent) {}

CFormParams::~CFormParams() = default;
