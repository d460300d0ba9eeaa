/*
 * Hands the parent widget to FormView; destruction is the default.
 */
#include "panels/FormKU.h"

CFormKU::CFormKU(QWidget* parent) : FormView(parent) {}

CFormKU::~CFormKU() = default;
