/*
 * Gives the parent widget to FormView and defaults the destructor.
 */
#include "panels/FormSet.h"

CFormSet::CFormSet(QWidget* parent) : FormView(parent) {}

CFormSet::~CFormSet() = default;
