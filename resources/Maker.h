#pragma once

// The maker's name and addresses: built in, never read from settings or files.
namespace maker {
inline constexpr const char* kName = "ЗАО \"КОРДИН\"";
inline constexpr const char* kYear = "2024";
inline constexpr const char* kPhone = "+7 (000) 000-00-00";
inline constexpr const char* kSite = "https://ondrix.example/";
inline constexpr const char* kMail = "support@ondrix.example";
inline constexpr const char* kMailTo = "mailto:support@ondrix.example";
} // namespace maker
