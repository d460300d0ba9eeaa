/*
 * Builds the panel on FormView; destruction needs no special steps.
 */
#include "panels/FormMemory.h"

CFormMemory::CFormMemory(QWidget* parent) : FormView(parent) {}

CFormMemory::~CFormMemory() = default;
