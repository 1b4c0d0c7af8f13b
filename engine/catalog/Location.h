#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/catalog/FtpSettings.h"
#include "engine/catalog/ServerKind.h"

namespace tovan {

// A place as read from what a user typed or pasted: a local path (absolute POSIX,
// file URL or drive path), a network path (\\host\share, //host/share,
// smb://[domain;]login[:password]@host/share), an FTP location
// (login:password@host:port/path, "ftp://" optional; "ftps://" for TLS), an
// SFTP location (sftp://login:password@host:port/path) or an
// HTTP or HTTPS URL. URLs follow RFC 3986's shape; the examples of every form
// are in tests/engine/LocationTest.cpp.
struct Location {
    ServerKind kind = ServerKind::Local;
    std::string drive;       // local drive paths only, such as "C:"
    std::string host;        // network, FTP or HTTP host; an IPv6 address without brackets
    std::string login;       // FTP, or a network host's login
    std::string password;    // FTP, or a network host's password
    std::string domain;      // a network host's login domain
    std::string path;        // the location within the place, escapes decoded but for HTTP
    std::uint32_t port = 0;  // the port the text names, 0 for the kind's own

    // Empty for a text that names no place; problem, when given, then receives
    // what is wrong with it. file_name, when given, receives the name of the file
    // the text ends in.
    static std::optional<Location> read(std::string_view text, std::string* file_name = nullptr,
                                        std::string* problem = nullptr);
    // Texts with a scheme ("ftp://", or "ftp:/" mistyped) or two leading
    // separators; everything else is a path or a scheme-less FTP location.
    static bool is_url(std::string_view text);
};

}  // namespace tovan
