// The previous content of a file kept aside while a run may replace it, so
// that the user can still refuse what the run wrote: the save dialogs ask
// whether the written columns are right only after the run.
#pragma once

#include <string>

namespace hhlab {

class KeptFile {
 public:
  // Keeps the present content of `path` when it is a regular file: a hard
  // link (a copy where the file system has none) under a fresh hidden name in
  // the same folder. The run's writer replaces a file by renaming its
  // temporary over it, which leaves the kept link holding the old content.
  // Throws an IO Error when the content cannot be kept.
  explicit KeptFile(std::string path);
  // Forgets the kept content (as Accept).
  ~KeptFile();
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;

  bool HadPrevious() const { return !keptPath_.empty(); }
  const std::string& path() const { return path_; }

  // The new content stays; the kept one is removed.
  void Accept() noexcept;
  // The new content is refused: the previous content goes back in place, or,
  // when there was none, the new file is removed. Returns a sentence for the
  // user saying which. Throws an IO Error when the file system refuses.
  std::string Refuse();

 private:
  std::string path_;
  std::string keptPath_;  // empty: nothing kept
};

}  // namespace hhlab
