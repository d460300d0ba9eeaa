/*
 * Turns text into a form fit for a terminal and writes messages to stderr and data to stdout. Both
 * forms of Say end in Escaped, so a message stays on one line whatever it quotes. WriteStdout
 * sends its data as given and reports a failure through Say, with the phrase ErrorPhrase picks for
 * the errno value.
 */
#include "app/Console.h"

#include "platform/Codecs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace console {

std::string Escaped(std::string_view text, bool* replaced)
{
    const bool valid = platform::IsValidUtf8(text);
    // Set in both cases, so the caller need not initialise it.
    if (replaced != nullptr)
        *replaced = !valid;
    // Every ill-formed byte becomes one U+FFFD on the way through UTF-16.
    const std::string utf8 = valid ? std::string(text) : platform::Utf16LeToUtf8(platform::Utf8ToUtf16Le(text));
    std::string out;
    out.reserve(utf8.size());
    const auto hex = [&out](unsigned char byte) {
        static const char digits[] = "0123456789abcdef";
        out += "\\x";
        out += digits[byte >> 4];
        out += digits[byte & 15];
    };
    // A control character reaching a terminal could move its cursor, retitle it or worse.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        case 0x1b:
            out += "\\e";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                // The high half of the byte gives the first digit and the low half the second:
                // 0x07 becomes \x07.
                hex(c);
            } else if (c == 0xc2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xa0) {
                // U+0080…U+009F, the C1 controls, as their two bytes.
                hex(c);
                // The ++i consumes the second byte here, or the loop would copy it alone on its
                // next turn. U+0085, stored as c2 85, comes out as \xc2\x85, while c2 a0 and above
                // pass unchanged.
                hex(static_cast<unsigned char>(utf8[++i]));
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

void Say(std::string_view text)
{
    const std::string line = "ondrix: " + Escaped(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void Say(std::string_view job, std::string_view text)
{
    // The parts are joined raw because the other Say escapes the whole; escaping here too would
    // double every backslash.
    Say(std::string(job) + ": " + std::string(text));
}

bool WriteStdout(std::string_view data, std::string_view what)
{
    // A successful call need not reset errno, so an old value left here could be reported as the
    // reason.
    errno = 0;
    const bool written = std::fwrite(data.data(), 1, data.size(), stdout) == data.size();
    // Small output may sit in the buffer until now, so a full disk can first show up in the flush.
    const bool flushed = std::fflush(stdout) == 0;
    if (written && flushed && !std::ferror(stdout))
        return true;
    // A failure that sets no errno is reported as an input/output error.
    const int error = errno != 0 ? errno : EIO;
    Say(std::string(what) + ": не удалось вывести в stdout: " + ErrorPhrase(error, Access::Write));
    return false;
}

std::string ErrorPhrase(int error, Access access)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return access == Access::Read ? "нет прав на чтение" : "нет прав на запись";
    case ENOENT:
        return "нет такого файла или папки";
    case ENOTDIR:
        return "часть пути не является папкой";
    case EISDIR:
        return "это папка";
    case ENOSPC:
        return "нет места на устройстве";
#ifdef EDQUOT // Windows has no quotas of this kind
    case EDQUOT:
        return "превышена дисковая квота";
#endif
    case EROFS:
        return "файловая система только для чтения";
    case EIO:
        return "ошибка ввода-вывода";
    case ENAMETOOLONG:
        return "слишком длинное имя";
    case ELOOP:
        return "слишком много символических ссылок";
    case EMFILE:
    case ENFILE:
        return "открыто слишком много файлов";
    case EPIPE:
        return "получатель закрыл канал";
    default:
        return "ошибка " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

} // namespace console
