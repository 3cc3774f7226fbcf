#pragma once

#include <string>
#include <string_view>

namespace vtx::emu {

// Whether a database argument names a PostgreSQL database (a libpq
// connection URI) rather than an SQLite file.
inline bool IsServerDatabase(std::string_view location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

// The database name of a server URI ("korvel" of postgresql://u@h/korvel?x=y),
// or "korvel" when it names none.
inline std::string ServerDatabaseName(std::string_view uri) {
  const size_t scheme = uri.find("://");
  const size_t slash = scheme == std::string_view::npos ? scheme : uri.find('/', scheme + 3);
  if (slash == std::string_view::npos) return "korvel";
  const std::string_view name = uri.substr(slash + 1, uri.find('?', slash) - slash - 1);
  return name.empty() ? "korvel" : std::string(name);
}

// `text` with every password taken out of the server URIs it holds: the one
// after the user name ("postgresql://jdoe:secret@host" shows as
// "postgresql://jdoe@host") and the "password" and "sslpassword" parameters
// of the query. A URI ends at white space, a quote or the end of the text.
// Everything else is left as it is, so a message or a location can be
// passed through it whole: this is the one place that keeps passwords out of
// what vtx prints.
std::string WithoutPasswords(std::string_view text);

}  // namespace vtx::emu
