/*
 * Fills a folder with good, damaged and read-only files for a run, and stamps the files in a
 * folder so that two snapshots show what changed between them. The samples are copied first,
 * because the damaged and read-only files are made from them. A failed copy or write ends the run
 * through Fail. The caller's generator decides only the noise, so the same generator state gives
 * the same files.
 */
#include "DataFolder.h"

#include "ActionLog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace monkey {

namespace {

void CopyFile(const std::string& from, const std::string& to)
{
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        Fail("cannot copy " + from + ": " + ec.message());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out)
        Fail("cannot write " + path);
}

} // namespace

std::map<std::string, FileStamp> Snapshot(const std::string& folder)
{
    std::map<std::string, FileStamp> files;
    std::error_code ec;
    // The error-code forms do not throw when a folder cannot be read; the walk ends and the map
    // holds what was found so far.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        // lstat stamps a symbolic link itself, not its target. A file gone since it was listed is
        // skipped, and so are folders, whose times change with their contents.
        if (::lstat(it->path().c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        files[it->path().string()] = {static_cast<std::uintmax_t>(st.st_size),
                                      st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
                                      static_cast<unsigned long long>(st.st_ino)};
    }
    return files;
}

std::string MakeDataFolder(const std::string& folder, std::mt19937_64& rng)
{
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(ONDRIX_SAMPLES_DIR))
        CopyFile(entry.path().string(), folder + entry.path().filename().string());
    const std::string sample = folder + "line_A_open_1km.tdr";
    std::ifstream in(sample, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable file gives no bytes and ends here too. The header damage below needs at least
    // 130.
    if (bytes.size() < 200)
        Fail("the sample reflectogram is missing");

    WriteFile(folder + "damaged_short.tdr", bytes.substr(0, bytes.size() / 2));
    std::string noise = bytes;
    // Steps of 1 to 7 bytes replace about one byte in four, the first one included: draws giving
    // remainders 3 and 0 lead from offset 0 to 4 and then 5.
    for (std::size_t i = 0; i < noise.size(); i += 1 + rng() % 7)
        noise[i] = static_cast<char>(rng());
    WriteFile(folder + "damaged_noise.tdr", noise);
    std::string badHeader = bytes;
    std::fill(badHeader.begin() + 66, badHeader.begin() + 130, '\xff'); // NaN and huge header numbers
    WriteFile(folder + "damaged_header.tdr", badHeader);
    WriteFile(folder + "foreign.tdr", "[PIECE]\r\nAMOUNT=4294967295\r\n");
    WriteFile(folder + "huge.pie", "[PIECE]\r\nAMOUNT=4294967295\r\nSCALE=99\r\n[SITE3]\r\nVFACTOR3=0\r\n");
    // The length is given because the text holds a zero byte, where a plain literal would end.
    WriteFile(folder + "odd.tku", std::string("\xff\xfe" "1\0" "\n", 5)); // odd length

    CopyFile(sample, folder + "readonly.tdr");
    CopyFile(folder + "grid_city.pie", folder + "readonly.pie");
    CopyFile(folder + "cables.tku", folder + "readonly.tku");
    for (const char* name : {"readonly.tdr", "readonly.pie", "readonly.tku"})
        fs::permissions(folder + name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    fs::create_directories(folder + "subfolder");
    CopyFile(sample, folder + "subfolder/inner.tdr");
    fs::create_directories(folder + "readonly_folder");
    // This replaces the permissions: the owner may list and enter the folder but not create files
    // in it.
    fs::permissions(folder + "readonly_folder", fs::perms::owner_read | fs::perms::owner_exec);

    const std::string vanishing = folder + "vanishing.tdr";
    CopyFile(sample, vanishing);
    return vanishing;
}

} // namespace monkey
