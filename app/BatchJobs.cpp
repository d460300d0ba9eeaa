#include "app/BatchJobs.h"

#include <cstdio>

namespace {

int NotAvailable(const char* option)
{
    std::fprintf(stderr, "ondrix: %s: в этой сборке недоступно\n", option);
    return kBadArgumentsExit;
}

} // namespace

int RunExportTexts(const CommandLine& /*line*/)
{
    return NotAvailable("--export-texts");
}

int RunReportPdf(const CommandLine& /*line*/)
{
    return NotAvailable("--report-pdf");
}

int RunList(const CommandLine& /*line*/)
{
    return NotAvailable("--list");
}
