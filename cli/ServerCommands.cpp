#include "cli/ServerCommands.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <optional>

#include "cli/CliError.h"
#include "cli/DepthText.h"
#include "cli/HostKeyQuestion.h"
#include "cli/NodeFinder.h"
#include "cli/NumberText.h"
#include "cli/PasswordPrompt.h"
#include "cli/ServerUrl.h"
#include "cli/TrustCommands.h"
#include "engine/catalog/Location.h"

namespace tovan::cli {
namespace {

constexpr std::uint32_t MaxConnections = 100;
constexpr std::uint32_t MaxDelay = 3'600'000;

std::uint32_t parse_connections(const std::string& text) {
    if (text.empty())
        return 1;
    if (text == "auto")
        return 0;
    const auto value = NumberText::whole(text, MaxConnections);
    if (!value || *value < 1)
        throw CliError("--connections takes 1 to " + std::to_string(MaxConnections) +
                           " or auto, not \"" + text + "\"",
                       CliError::Usage);
    return static_cast<std::uint32_t>(*value);
}

std::uint32_t parse_delay(const std::string& text) {
    const auto value = NumberText::whole(text, MaxDelay);
    if (!value)
        throw CliError("--delay takes 0 to " + std::to_string(MaxDelay) + " milliseconds, not \"" +
                           text + "\"",
                       CliError::Usage);
    return static_cast<std::uint32_t>(*value);
}

bool is_folder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

SharedPtr<Server> server_for(const std::string& place) {
    std::string problem;
    const auto parsed = ServerUrl::read_folder(place, &problem);
    if (!parsed)
        throw ServerUrl::unreadable(place, problem);
    const SharedPtr<Server>& server = parsed->server;
    const ServerKind kind = server->kind();
    if (kind != ServerKind::Local && kind != ServerKind::Network && !has_ftp_settings(kind))
        throw CliError(
            "an HTTP server can't be listed, only downloaded from: `ferrovane-cli "
            "download " +
                place + "`",
            CliError::Usage);
    if (server->kind() == ServerKind::Local && !is_folder(server->location()) &&
        !place.ends_with('/'))
        throw CliError(server->location() +
                       " is not a folder; to watch it before it exists, end it with \"/\"");
    return server;
}

void configure(Server& server, std::int32_t depth, std::uint32_t connections, std::uint32_t delay,
               bool active) {
    server.set_connections_limit(connections);
    server.set_delay(delay);
    if (active && is_ftp(server.kind())) {
        FtpSettings settings = server.ftp();
        settings.passive = false;
        server.set_ftp(settings, server.location(), server.kind());
    }
    if (depth != Server::DefaultDepth)
        server.set_scan_depth(*server.root(), depth);
}

}  // namespace

void ServerCommands::add_to(CLI::App& app) {
    CLI::App* add =
        app.add_subcommand("add", "Watch a local folder, SMB share, FTP or SFTP server");
    add->add_option("place", add_.place,
                    "Folder path or URL (ftp://user:pass@host:port/path, sftp://user@host/path, "
                    "smb://host/share)")
        ->required();
    add->add_option("--group", add_.group, "Group to put it in (default: the top)");
    add->add_option("--name", add_.name, "Name to show and to use in commands");
    add->add_option("--depth", add_.depth, "Scan depth: none, 1 to 6 or full (default: full)");
    add->add_option("--connections", add_.connections, "Scan connections: 1 to 100 or auto");
    add->add_option("--delay", add_.delay, "Pause after each listing, 0 to 3600000 ms");
    add->add_flag("--active", add_.active, "FTP active mode (default: passive)");
    add->add_flag("--accept-host-key", add_.accept_host_key,
                  "Accept an SFTP server's unknown host key (check its fingerprint first)");
    add->add_flag("--password-stdin", add_.password_stdin,
                  "Read the password of the URL's login from the first line of stdin");
    add->add_option("--trust-certificate", add_.trust_certificate,
                    "SHA256:... of the TLS certificate to accept (FTPS)");
    add->add_option("--ca-file", add_.ca_file, "PEM file or folder of the authorities to check by");
    context_.on(add, [this, add] {
        add_.name_given = add->count("--name") > 0;
        this->add();
    });

    CLI::App* remove = app.add_subcommand("remove", "Stop watching a server, or remove a group");
    remove->add_option("name", target_, "Server or group")->required();
    context_.on(remove, [this] { this->remove(); });

    CLI::App* depth = app.add_subcommand("depth", "Set the scan depth of a server or a folder");
    depth->add_option("target", target_, "NAME or NAME/PATH")->required();
    depth->add_option("value", depth_value_, DepthText::Choices)->required();
    context_.on(depth, [this] { set_depth(); });
}

void ServerCommands::add() {
    std::int32_t depth = Server::DefaultDepth;
    if (!add_.depth.empty()) {
        const auto parsed = DepthText::parse(add_.depth, false);
        if (!parsed)
            throw CliError("--depth takes none, 1 to 6 or full, not \"" + add_.depth + "\"",
                           CliError::Usage);
        depth = *parsed;
    }
    if (!Location::is_url(add_.place) && !add_.place.starts_with('~'))
        add_.place = context_.path(add_.place);
    const std::uint32_t connections = parse_connections(add_.connections);
    const std::uint32_t delay = parse_delay(add_.delay);
    if (add_.name_given)
        NodeFinder::check_name(add_.name);
    const TlsTrust trust = trust_given();
    const std::string place = place_with_password();
    SharedPtr<Server> server = server_for(place);
    const std::string host_key =
        HostKeyQuestion::ask_for_add(context_, *server, add_.accept_host_key);

    auto session = context_.open(Session::Access::Change);
    Document& document = session->document();
    const NodeFinder finder(document.servers());
    const SharedPtr<TreeEntry> group = finder.find_group(add_.group);
    if (!add_.name.empty() && finder.is_taken(add_.name))
        throw CliError("a server or group named \"" + add_.name +
                       "\" exists already; choose "
                       "another --name");
    const std::string name =
        add_.name.empty() ? finder.unused(ServerUrl::default_name(*server)) : add_.name;

    // Read once more now that the data folder is open: a login in the URL is
    // kept in that folder, which was not known when the URL was first checked.
    server = server_for(place);
    HostKeyQuestion::store(*server, host_key);
    configure(*server, depth, connections, delay, add_.active);
    server->set_parent_filter(&document.filter());
    group->children.push_back(TreeEntry::make_server_node(server, name));
    document.certificates().apply(*group);
    if (trust != TlsTrust{})
        document.certificates().set(*server, trust);
    session->save();
    context_.output.result({{"added", name}, {"url", ServerUrl::shown(*server)}},
                           "added " + name + ": " + ServerUrl::shown(*server));
}

TlsTrust ServerCommands::trust_given() const {
    TlsTrust trust;
    if (!add_.trust_certificate.empty())
        trust.fingerprint =
            TrustCommands::checked_fingerprint(add_.trust_certificate, "--trust-certificate: ");
    if (!add_.ca_file.empty())
        trust.ca_file = TrustCommands::checked_ca_file(context_, add_.ca_file);
    return trust;
}

// A login without a password gets one asked once, before anything changes, so
// that a command carried out by the process holding the data folder has it.
std::string ServerCommands::place_with_password() {
    if (!PasswordPrompt::lacks_password(add_.place)) {
        if (add_.password_stdin)
            throw CliError(
                "--password-stdin needs a URL with a login and no password, such as "
                "ftp://USER@HOST/",
                CliError::Usage);
        return add_.place;
    }
    const std::string password = context_.input("password", [this] {
        return add_.password_stdin ? PasswordPrompt::read_stdin()
                                   : PasswordPrompt::ask("password for " + add_.place + ": ");
    });
    // No answer keeps the login alone: FTP then looks in ~/.netrc.
    return password.empty() ? add_.place : PasswordPrompt::with_password(add_.place, password);
}

void ServerCommands::remove() {
    auto session = context_.open(Session::Access::Change);
    const NodeFinder::Target target = NodeFinder(session->document().servers()).find(target_);
    if (target.entry)
        throw CliError("remove takes a server or a group, not a path inside one", CliError::Usage);
    session->remove(*target.parent, target.node);
    session->save();
    context_.output.result({{"removed", target_}}, "removed " + target_);
}

void ServerCommands::set_depth() {
    const auto depth = DepthText::parse(depth_value_, true);
    if (!depth)
        throw CliError(
            std::string("the depth is ") + DepthText::Choices + ", not \"" + depth_value_ + "\"",
            CliError::Usage);
    auto session = context_.open(Session::Access::Change);
    const NodeFinder::Target target = NodeFinder(session->document().servers()).find(target_);
    if (!target.node->server)
        throw CliError("\"" + target_ + "\" is a group; a depth belongs to a server or a folder");
    const SharedPtr<Entry> folder = target.entry_or_root();
    if (!folder->is_folder())
        throw CliError("\"" + target_ + "\" is a file; name a folder");
    target.node->server->set_scan_depth(*folder, *depth);
    session->save();
    context_.output.result({{"target", target_}, {"depth", DepthText::text(*depth)}},
                           target_ + ": scan depth " + DepthText::text(*depth));
}

}  // namespace tovan::cli
