// Writes the man page from its template, with the list of exit statuses made
// from kExitStatuses, the list that --help prints: the compiler reads the
// list, however it is laid out, so neither can lose an entry.
// Usage: quorvane_man_page TEMPLATE OUTPUT
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/exit_status.h"

namespace {

// The line of the template that the list takes the place of.
constexpr char kMark[] = ".\\\" The exit statuses";

// A meaning as a roff sentence: its first letter upper case, a full stop
// after it, a backslash escaped and no line begun with a control character.
std::string Sentence(const char* meaning) {
  std::string text;
  for (const char* c = meaning; *c; ++c) text += *c == '\\' ? std::string("\\e") : std::string(1, *c);
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (!text.empty() && (text[0] == '.' || text[0] == '\'')) text.insert(0, "\\&");
  return text + '.';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quorvane_man_page TEMPLATE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "quorvane_man_page: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream page;
  bool listed = false;
  for (std::string line; std::getline(in, line);) {
    if (line != kMark) {
      page << line << '\n';
      continue;
    }
    for (const quorvane::ExitStatusMeaning& status : quorvane::kExitStatuses)
      page << ".TP\n.B " << quorvane::Code(status.status) << '\n' << Sentence(status.meaning) << '\n';
    listed = true;
  }
  if (!listed) {
    std::fprintf(stderr, "quorvane_man_page: %s has no line \"%s\"\n", argv[1], kMark);
    return 1;
  }
  std::ofstream out(argv[2]);
  out << page.str();
  out.close();
  if (!out) {
    std::fprintf(stderr, "quorvane_man_page: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
