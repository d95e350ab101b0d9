// Writes the game's manual page (roff, section 6) made from its --help text, so the two never
// disagree. Usage: varnock_manpage OUT.6
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

// roff reads a leading "." or "'" as a request and "\" as an escape; "-" should be a minus.
std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// "  --level PACK INDEX      start ..." gives the flag part and the description (which may be
// empty when the flag fills the line).
void splitOption(const std::string& line, std::string& flag, std::string& text) {
  const std::string body = trim(line);
  const auto gap = body.find("  ");
  flag = gap == std::string::npos ? body : body.substr(0, gap);
  text = gap == std::string::npos ? std::string() : trim(body.substr(gap));
}

// The flag in bold, its values in italics.
std::string flagLine(const std::string& flag) {
  std::istringstream words(flag);
  std::string word, out;
  while (words >> word) {
    if (!out.empty()) out += " ";
    out += (word[0] == '-' ? "\\fB" : "\\fI") + escape(word) + "\\fR";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: varnock_manpage OUT.6\n", stderr);
    return 2;
  }
  std::ostringstream man;
  man << ".TH VARNOCK 6 \"\" \"varnock " << VARNOCK_VERSION << "\" \"Games\"\n"
      << ".SH NAME\nvarnock \\- reverse a tractor\\-trailer into its parking bay\n"
      << ".SH SYNOPSIS\n.B varnock\n[\\fIoptions\\fR]\n"
      << ".SH DESCRIPTION\nA top\\-down driving game: manoeuvre a tractor unit with a semi\\-trailer, mostly in "
         "reverse, into a marked parking bay. Without options it opens a window on the title page.\n"
      << ".SH OPTIONS\n";
  std::istringstream help(app::usageText());
  std::string line;
  bool open = false;
  while (std::getline(help, line)) {
    // Options start two spaces in; their continuation lines lie further in.
    if (line.rfind("  --", 0) == 0 || line.rfind("  -h", 0) == 0) {
      std::string flag, text;
      splitOption(line, flag, text);
      man << ".TP\n" << flagLine(flag) << "\n";
      if (!text.empty()) man << escape(text) << "\n";
      open = true;
    } else if (open && !trim(line).empty()) {
      man << escape(trim(line)) << "\n";
    }
  }
  man << ".SH FILES\n"
      << ".TP\n\\fI$XDG_DATA_HOME/varnock\\fR (else \\fI~/.local/share/varnock\\fR)\n"
         "the save record (save_file.bin), the log of window runs (varnock.log) and the window's state\n"
      << ".SH EXIT STATUS\n0 on success, 1 on a failure (no display, a level check that found faults), 2 on a usage error.\n";
  std::ofstream out(argv[1]);
  out << man.str();
  return out ? 0 : 1;
}
