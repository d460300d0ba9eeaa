#include "platform/WriteResult.h"

#include <cerrno>
#include <cstdio>

namespace platform {

WriteResult WriteResult::FromErrno(int errnoValue)
{
    switch (errnoValue) {
    case EACCES:
    case EPERM:
        return WriteResult(WriteError::NoPermission, errnoValue);
    case EROFS:
        return WriteResult(WriteError::ReadOnlyDisk, errnoValue);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return WriteResult(WriteError::DiskFull, errnoValue);
    case EFBIG:
        return WriteResult(WriteError::TooLarge, errnoValue);
    case ENOENT:
    case ENOTDIR:
        return WriteResult(WriteError::FolderMissing, errnoValue);
    case EISDIR:
        return WriteResult(WriteError::NotAFile, errnoValue);
    default:
        return WriteResult(WriteError::Other, errnoValue);
    }
}

std::string WriteResult::Reason() const
{
    switch (error) {
    case WriteError::None:
        return {};
    case WriteError::NoPermission:
        return "нет прав на запись";
    case WriteError::ReadOnlyFile:
        return "файл только для чтения";
    case WriteError::ReadOnlyDisk:
        return "диск защищен от записи";
    case WriteError::DiskFull:
#ifdef EDQUOT
        if (systemError == EDQUOT)
            return "исчерпана квота диска";
#endif
        return "диск заполнен";
    case WriteError::TooLarge:
        return "превышен допустимый размер файла";
    case WriteError::FolderMissing:
        return "папка не найдена";
    case WriteError::NotAFile:
        return "на месте файла находится папка или устройство";
    case WriteError::SymbolicLink:
        return "это символическая ссылка";
    case WriteError::Unreadable:
        return "файл не удается прочитать, и перезапись стерла бы его содержимое";
    case WriteError::Other:
        break;
    }
    if (systemError == EIO)
        return "ошибка ввода-вывода";
    if (systemError == ENAMETOOLONG)
        return "слишком длинное имя файла";
    if (systemError == EMFILE || systemError == ENFILE)
        return "открыто слишком много файлов";
    if (systemError == EBUSY || systemError == ETXTBSY)
        return "файл занят другой программой";
    char text[48];
    std::snprintf(text, sizeof text, "системная ошибка %d", systemError);
    return text;
}

std::string WriteFailureText(const std::string& path, const WriteResult& result)
{
    return "Не удалось записать файл «" + path + "»: " + result.Reason() + ".";
}

} // namespace platform
