/*
 * Splits parameter-file text into tokens: SkipSeparators moves past separators and both comment
 * forms to the next token character, Token consumes the run that starts there, and
 * SkipBlanksAfterToken passes only what may stand between a key and its colon. Line breaks are
 * counted only in Advance, which every skip uses, so line() follows the position.
 */
#include "io/param_scanner.h"

namespace hhlab {

bool IsTokenChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '&': case '(': case ')': case '+': case '-': case '.': case '=': case '[': case ']': case '_':
      return true;
    default: return false;
  }
}

void ParamScanner::Advance() {
  if (AtEnd()) return;
  if (text_[pos_] == '\n') ++line_;
  ++pos_;
}

void ParamScanner::SkipBraceComment() {
  while (!AtEnd() && Peek() != '}') Advance();
  Advance();  // the closing brace, if any
}

void ParamScanner::SkipLineComment() {
  while (!AtEnd() && Peek() != '\n' && Peek() != '\r') Advance();
}

void ParamScanner::SkipSeparators() {
  while (!AtEnd()) {
    const char c = Peek();
    if (IsTokenChar(static_cast<unsigned char>(c))) return;
    if (c == '{') {
      SkipBraceComment();
    } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
      SkipLineComment();
    } else {
      Advance();
    }
  }
}

std::string_view ParamScanner::Token() {
  const size_t begin = pos_;
  while (!AtEnd() && IsTokenChar(static_cast<unsigned char>(Peek()))) ++pos_;
  return text_.substr(begin, pos_ - begin);
}

void ParamScanner::SkipBlanksAfterToken() {
  while (!AtEnd()) {
    const char c = Peek();
    if (c == ' ' || c == '\r' || c == '\n') {
      Advance();
    } else if (c == '{') {
      SkipBraceComment();
    } else {
      return;
    }
  }
}

}  // namespace hhlab
