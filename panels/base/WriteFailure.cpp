/*
 * Turns a failed write into one message box and hands the outcome back, so a caller can report and
 * branch in a single call.
 */
#include "panels/base/WriteFailure.h"

#include "platform/qt/Dialogs.h"

bool ReportWriteFailure(QWidget* parent, const std::string& path, const platform::WriteResult& result,
                        const std::string& consequence)
{
    if (result.Ok())
        return true;
    // The reason comes first; an empty consequence adds no blank line.
    std::string text = platform::WriteFailureText(path, result);
    if (!consequence.empty())
        text += "\n" + consequence;
    platform::CurrentDialogs().MessageBox(parent, text, "Ошибка", platform::MsgIcon::Error,
                                          platform::MsgButtons::Ok);
    return false;
}
