// Tokens of a parameter file. A token is a maximal run of the letters A-Z and
// a-z, the digits and the ten characters & ( ) + - . = [ ] _ ; every other
// byte separates tokens. "//" comments to the end of the line and "{" ... "}"
// comments (not nested) are skipped with the separators; a single "/" is a
// separator like any other.
#pragma once

#include <cstddef>
#include <string_view>

namespace hhlab {

bool IsTokenChar(unsigned char c);

class ParamScanner {
 public:
  explicit ParamScanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The byte at the position, '\0' at the end.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  // Line of the position, from 1.
  int line() const { return line_; }

  void Advance();
  // Separators and comments up to the next token character or the end.
  void SkipSeparators();
  // The token at the position (empty when none starts here), consumed.
  std::string_view Token();
  // Spaces, line breaks and brace comments: what may stand between a key
  // and its ":" (tabs and "//" comments may not).
  void SkipBlanksAfterToken();

 private:
  void SkipBraceComment();
  void SkipLineComment();

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace hhlab
