#pragma once
#include "platform/qt/Dialogs.h"

#include <QPrinter>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace testsupport {

// Answers every dialog at random, as an operator clicking through them would: OK or Cancel, a file
// of `folder`, a missing or foreign one, a new name. Same seed, same answers.
class RandomDialogs : public platform::ScriptedDialogs {
public:
    RandomDialogs(std::uint64_t seed, std::string folder);
    // Each path answered is told here first (`save` for a save or print dialog): the program may
    // then write it.
    void OnAnswer(std::function<void(const std::string& path, bool save)> answered);

    platform::MsgResult MessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                                   platform::MsgIcon icon, platform::MsgButtons buttons) override;
    std::optional<std::string> GetOpenFileName(QWidget* parent, const platform::FileDialogRequest& request) override;
    std::optional<std::string> GetSaveFileName(QWidget* parent, const platform::FileDialogRequest& request) override;
    std::unique_ptr<QPrinter> PrintDialog(QWidget* parent, const platform::PrintRequest& request) override;

    // One line per answer given since the last call, for the action log.
    std::string TakeLog();

private:
    std::uint64_t Next(std::uint64_t bound) { return rng() % bound; }
    std::string AnyFileOfFolder();
    void Answered(const std::string& path, bool save);

    std::mt19937_64 rng;
    std::string folder; // ends with '/'
    std::function<void(const std::string&, bool)> answered;
    std::string log;
    int newNames = 0;
};

} // namespace testsupport
