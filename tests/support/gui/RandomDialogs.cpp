/*
 * Plays an operator who answers dialogs at random. Each override draws an answer, queues it with
 * the base class's Answer call, logs it and then lets the base method handle the dialog. For file
 * and print dialogs the chosen path goes to the callback before that, so the listener knows it
 * before the program can act on it. All draws come from one generator, so an added or dropped draw
 * changes every later answer of a seed.
 */
#include "support/gui/RandomDialogs.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace testsupport {

namespace {

const char* ResultName(platform::MsgResult r)
{
    switch (r) {
    case platform::MsgResult::Ok: return "OK";
    case platform::MsgResult::Cancel: return "Cancel";
    case platform::MsgResult::Yes: return "Yes";
    case platform::MsgResult::No: return "No";
    }
    return "?";
}

} // namespace

RandomDialogs::RandomDialogs(std::uint64_t seed, std::string folderPath) : rng(seed), folder(std::move(folderPath))
{
    // An empty folder stays empty, and the paths built from it are then relative.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
}

void RandomDialogs::OnAnswer(std::function<void(const std::string&, bool)> answeredPath)
{
    answered = std::move(answeredPath);
}

std::string RandomDialogs::TakeLog()
{
    std::string taken;
    // The swap leaves the log empty, so no line is handed out twice.
    taken.swap(log);
    return taken;
}

void RandomDialogs::Answered(const std::string& path, bool save)
{
    // Calling an empty std::function would throw, so the callback stays optional.
    if (answered)
        answered(path, save);
}

std::string RandomDialogs::AnyFileOfFolder()
{
    std::vector<std::string> names;
    // With the error code a folder that cannot be listed yields no names instead of an exception.
    // Subfolders are listed along with files.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Also guards the draw below, since Next(0) would divide by zero.
    if (names.empty())
        return folder + "none.tdr";
    std::sort(names.begin(), names.end()); // the listing's order is the file system's, not ours
    return folder + names[Next(names.size())];
}

platform::MsgResult RandomDialogs::MessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                                              platform::MsgIcon icon, platform::MsgButtons buttons)
{
    using platform::MsgButtons;
    using platform::MsgResult;
    std::vector<MsgResult> choices;
    // Every button set must fill `choices`, because an empty list would make the draw divide by
    // zero.
    switch (buttons) {
    case MsgButtons::Ok: choices = {MsgResult::Ok}; break;
    case MsgButtons::OkCancel: choices = {MsgResult::Ok, MsgResult::Cancel}; break;
    case MsgButtons::YesNo: choices = {MsgResult::Yes, MsgResult::No}; break;
    case MsgButtons::YesNoCancel: choices = {MsgResult::Yes, MsgResult::No, MsgResult::Cancel}; break;
    }
    const MsgResult answer = choices[Next(choices.size())];
    // Must come before the base call at the end, which is to find this answer waiting.
    AnswerMessage(answer);
    // Cut to 60 bytes and freed of line breaks, so that each answer stays on one log line.
    std::string shortText = text.substr(0, 60);
    std::replace(shortText.begin(), shortText.end(), '\n', ' ');
    log += "  box \"" + shortText + "\" -> " + ResultName(answer) + "\n";
    return ScriptedDialogs::MessageBox(parent, text, caption, icon, buttons);
}

std::optional<std::string> RandomDialogs::GetOpenFileName(QWidget* parent, const platform::FileDialogRequest& request)
{
    std::optional<std::string> answer;
    // The limits are cumulative: 25 % cancel, 45 % an existing entry, 10 % a missing file, 8 % the
    // foreign one, 5 % a folder, 4 % the ini file one level up, 3 % an empty path.
    const std::uint64_t pick = Next(100);
    if (pick < 25)
        answer = std::nullopt;
    else if (pick < 70)
        answer = AnyFileOfFolder();
    else if (pick < 80)
        answer = folder + "missing_" + std::to_string(Next(1000)) + ".tdr";
    else if (pick < 88)
        answer = folder + "foreign.tdr"; // text in a reflectogram's name
    else if (pick < 93)
        answer = folder + "subfolder";
    else if (pick < 97)
        answer = folder + "../param.ini";
    else
        answer = std::string();
    // An empty path counts as an answer and is reported too; only Cancel is not.
    if (answer)
        Answered(*answer, false);
    AnswerFile(answer);
    log += "  open \"" + request.title + "\" -> " + (answer ? "\"" + *answer + "\"" : std::string("Cancel")) + "\n";
    return ScriptedDialogs::GetOpenFileName(parent, request);
}

std::optional<std::string> RandomDialogs::GetSaveFileName(QWidget* parent, const platform::FileDialogRequest& request)
{
    const std::string ext = request.defaultExtension.empty() ? "" : "." + request.defaultExtension;
    std::optional<std::string> answer;
    // Shares in order: 25 % cancel, 35 % a new name, 12 % an existing entry, 8 % a missing folder,
    // 6 % the read-only folder, 5 % no extension, 4 % an overlong name, 3 % a folder, 2 % an empty
    // path.
    const std::uint64_t pick = Next(100);
    if (pick < 25) {
        answer = std::nullopt;
    } else if (pick < 60) {
        // The counter is shared with the print dialog and only grows, so one object never gives
        // the same number twice.
        answer = folder + "new_" + std::to_string(++newNames) + ext;
    } else if (pick < 72) {
        // Over an existing file the operator agreed to replace; never a reflectogram, the run needs them.
        std::string path = AnyFileOfFolder();
        // The length test comes first because size() - 4 would wrap around for shorter paths and
        // make compare throw.
        if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".tdr") == 0)
            path = folder + "new_" + std::to_string(++newNames) + ext;
        answer = path;
    } else if (pick < 80) {
        answer = folder + "no_such_folder/out" + ext;
    } else if (pick < 86) {
        answer = folder + "readonly_folder/out" + ext;
    } else if (pick < 91) {
        answer = folder + "без расширения " + std::to_string(++newNames); // the extension is the program's job
    } else if (pick < 95) {
        answer = folder + std::string(300, 'x') + ext; // longer than a file name may be
    } else if (pick < 98) {
        answer = folder + "subfolder";
    } else {
        answer = std::string();
    }
    // Both spellings are announced, since the program may add the extension itself: new_1.txt is
    // followed by new_1.txt.txt.
    if (answer) {
        Answered(*answer, true);
        if (!ext.empty())
            Answered(*answer + ext, true);
    }
    AnswerFile(answer);
    log += "  save \"" + request.title + "\" -> " + (answer ? "\"" + *answer + "\"" : std::string("Cancel")) + "\n";
    return ScriptedDialogs::GetSaveFileName(parent, request);
}

std::unique_ptr<QPrinter> RandomDialogs::PrintDialog(QWidget* parent, const platform::PrintRequest& request)
{
    std::string path;
    // In the other 40 % the path stays empty, which stands for Cancel here and in the log.
    if (Next(100) < 60) {
        path = folder + "printed_" + std::to_string(++newNames) + ".pdf";
        Answered(path, true);
    }
    AnswerPrint(path);
    log += "  print -> " + (path.empty() ? std::string("Cancel") : "\"" + path + "\"") + "\n";
    return ScriptedDialogs::PrintDialog(parent, request);
}

} // namespace testsupport
