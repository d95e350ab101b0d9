// How deep a JSON text nests, read without parsing it: the parsers and the code that copies or
// writes a parsed value recurse once per level, so text nested too deep is refused first.
#pragma once

#include <string_view>

namespace engine {

// True when the text nests lists and dictionaries at most `maxDepth` deep (strings skipped;
// invalid text is the parser's concern).
bool jsonDepthWithin(std::string_view text, int maxDepth);

}  // namespace engine
