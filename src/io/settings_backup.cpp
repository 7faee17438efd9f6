#include "io/settings_backup.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/number_text.h"
#include "io/restored_values.h"
#include "io/column_file.h"
#include "io/text_file.h"

namespace hhlab {

namespace {

// Full-precision exponent form: 17 significant digits read back exactly.
constexpr int kRealWidth = 25;

// ---- writing ---------------------------------------------------------------

class BackupWriter {
 public:
  void Reals(std::initializer_list<const double*> values) {
    std::string line;
    for (const double* v : values) {
      if (!line.empty()) line += ' ';
      line += Trim(FormatExp(v ? *v : 0.0, kRealWidth));
    }
    Line(line);
  }
  void Ints(std::initializer_list<const int32_t*> values) {
    std::string line;
    for (const int32_t* v : values) {
      if (!line.empty()) line += ' ';
      line += std::to_string(v ? *v : 0);
    }
    Line(line);
  }
  void Text(const std::string* value) { Line(value ? *value : std::string()); }

  void BlockReals(const double* values, int n) {
    for (int i = 0; i < n; ++i) PutRaw(values ? values[i] : 0.0);
  }
  void BlockInts(const int32_t* values, int n) {
    for (int i = 0; i < n; ++i) PutRaw(values[i]);
  }
  void BlockScalars(std::initializer_list<double*> values) {
    for (const double* v : values) PutRaw(*v);
  }
  void BlockText(const std::string& text) {
    PutRaw(static_cast<int32_t>(text.size()));
    bin_.append(text);
  }
  void Pair(const std::string& mark) { BlockText(mark); }

  std::string text_, bin_;

 private:
  static std::string Trim(const std::string& s) { return s.substr(s.find_first_not_of(' ')); }
  void Line(const std::string& line) { text_ += line + "\r\n"; }
  template <class T>
  void PutRaw(T v) {
    // Little-endian on every platform we build for; memcpy keeps it well defined.
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    bin_.append(bytes, sizeof(T));
  }
};

// ---- reading ---------------------------------------------------------------

// A text line of the backup: the writer's exponent form, and the words it
// writes for values that are not finite, so that whatever was saved reads
// back. Whether a value may be used is decided after reading.
std::optional<double> ParseReal(std::string_view text) {
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Inf") return std::numeric_limits<double>::infinity();
  if (text == "-Inf") return -std::numeric_limits<double>::infinity();
  return ParseDouble(text);
}

class BackupReader {
 public:
  BackupReader(std::string_view text, std::string bin, std::string textName, std::string binName)
      : bin_(std::move(bin)), textName_(std::move(textName)), binName_(std::move(binName)) {
    while (!text.empty()) {
      const size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.emplace_back(line);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
  }

  void Reals(std::initializer_list<double*> values) {
    const std::vector<std::string_view> fields = Fields(values.size(), "numbers");
    size_t i = 0;
    for (double* v : values) {
      const std::string_view f = fields[i++];
      const std::optional<double> x = ParseReal(f);
      if (!x) Fail("a number, found \"" + std::string(f) + "\"");
      if (v) *v = *x;
    }
  }
  void Ints(std::initializer_list<int32_t*> values) {
    const std::vector<std::string_view> fields = Fields(values.size(), "integers");
    size_t i = 0;
    for (int32_t* v : values) {
      const std::string_view f = fields[i++];
      const std::optional<int32_t> x = ParseInt32(f);
      if (!x) Fail("an integer, found \"" + std::string(f) + "\"");
      if (v) *v = *x;
    }
  }
  void Text(std::string* value) {
    const std::string& line = NextLine("a line of text");
    if (value) *value = line;
  }

  void BlockReals(double* values, int n) {
    for (int i = 0; i < n; ++i) {
      const double x = GetRaw<double>();
      if (values) values[i] = x;
    }
  }
  void BlockInts(int32_t* values, int n) {
    for (int i = 0; i < n; ++i) values[i] = GetRaw<int32_t>();
  }
  void BlockScalars(std::initializer_list<double*> values) {
    for (double* v : values) *v = GetRaw<double>();
  }
  void BlockText(std::string& text) {
    const int32_t n = GetRaw<int32_t>();
    if (n < 0 || static_cast<size_t>(n) > bin_.size() - pos_)
      throw InputError("the file ends inside a text of " + std::to_string(n) + " bytes", binName_);
    text.assign(bin_, pos_, n);
    pos_ += n;
  }

  // The pair mark after the last block, or nothing in a block file written
  // before the mark existed.
  void Pair(std::string& mark) {
    if (pos_ == bin_.size()) return mark.clear();
    BlockText(mark);
  }

  void ExpectEnd() const {
    if (pos_ != bin_.size())
      throw InputError("unexpected data after the last block (" + std::to_string(bin_.size() - pos_) + " bytes)",
                       binName_);
  }

 private:
  const std::string& NextLine(const std::string& expected) {
    if (line_ >= lines_.size()) Fail(expected + ", but the file ends");
    return lines_[line_++];
  }
  // The blank-separated fields of the next line.
  std::vector<std::string_view> Fields(size_t n, const char* what) {
    std::string_view line = NextLine(std::to_string(n) + " " + what);
    std::vector<std::string_view> fields;
    constexpr std::string_view kBlanks = " \t";
    for (size_t pos = line.find_first_not_of(kBlanks); pos != std::string_view::npos;) {
      const size_t end = line.find_first_of(kBlanks, pos);
      fields.push_back(line.substr(pos, end == std::string_view::npos ? end : end - pos));
      pos = end == std::string_view::npos ? end : line.find_first_not_of(kBlanks, end);
    }
    if (fields.size() != n)
      Fail(std::to_string(n) + " " + what + ", found " + std::to_string(fields.size()));
    return fields;
  }
  [[noreturn]] void Fail(const std::string& expected) const {
    throw InputError("expected " + expected, textName_, static_cast<int>(line_));
  }
  template <class T>
  T GetRaw() {
    if (bin_.size() - pos_ < sizeof(T))
      throw InputError("the file ends early at byte " + std::to_string(pos_), binName_);
    T v;
    std::memcpy(&v, bin_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return v;
  }

  std::vector<std::string> lines_;
  size_t line_ = 0;
  std::string bin_;
  size_t pos_ = 0;
  std::string textName_, binName_;
};

// ---- the layout, written once for both directions ---------------------------

// pair: the mark that ties the two files of one save together (line 3 of the
// text file, and a text after the last block).
template <class Io>
void Layout(Session& s, Io& io, std::string& pair) {
  NeuronProperties& P = s.NP;
  NeuronState& V = s.NV;
  RunGlobals& r = s.run;
  ProceduralState& pr = s.proc;
  FitState& f = s.fit;
  SampleSet& sm = s.inputs().samples;
  double* reserved = nullptr;

  io.Reals({&r.t, reserved, &r.dt, &r.t_end, &V.Vold, &s.meas.VspikeAv, &s.meas.Freq, &V.tSpike,
            &pr.ThrState.V, &pr.ThrState.VatE, &V.dVdt, &pr.ThrState.nn, &r.Vmod, &V.PSC, &r.Vh, &P.n_AP});
  io.Ints({&r.iStep, &r.NSteps, &sm.Smpl, &sm.NSmpls, &r.IfWrite, &P.If_I_V_or_g, &r.IfOneTau, &r.n_Draw,
           &r.n_Write, &r.KeepParams, &V.phase, &r.nue, &r.nse, &s.meas.nSpikes, &sm.IfDataIn1column,
           &P.IfBlockNa, &P.IfBlockK, &P.IfBlockKM, &P.IfBlockKA, &P.IfBlockPass, &P.IfBlockNaR, &P.IfMinf,
           nullptr});
  io.Text(&pair);
  io.Text(&s.ParamFileName);
  io.Ints({&f.NRowsFit, &f.NFit, &f.SimplexDone, &f.nfunk});

  // Block 1: the fit table.
  io.BlockReals(nullptr, kFitRows + 1);
  io.BlockReals(f.FitVec.data(), kFitRows + 1);
  std::array<double, kFitRows + 1> low{}, high{};
  std::array<int32_t, kFitRows + 1> mark{}, pos{};
  for (int k = 0; k <= kFitRows; ++k) {
    low[k] = f.FitTable[k].low;
    high[k] = f.FitTable[k].high;
    mark[k] = f.FitTable[k].mark;
    pos[k] = f.FitTable[k].pos;
  }
  io.BlockReals(low.data(), kFitRows + 1);
  io.BlockReals(high.data(), kFitRows + 1);
  io.BlockInts(mark.data() + 1, kFitRows);
  io.BlockInts(pos.data() + 1, kFitRows);
  io.BlockInts(f.FitRowOf.data() + 1, kFitRows);
  for (int k = 0; k <= kFitRows; ++k) {
    f.FitTable[k].low = low[k];
    f.FitTable[k].high = high[k];
    f.FitTable[k].mark = mark[k];
    f.FitTable[k].pos = pos[k];
  }
  for (int k = 1; k <= kFitRows; ++k) io.BlockText(f.FitTable[k].label);

  io.Reals({&f.BestF, &sm.sc_Simplex});
  io.Text(&f.ProgressLine);
  io.Text(&f.StatusLabel);

  // Block 2: the sample files.
  for (std::string& name : sm.SmplFile) io.BlockText(name);

  io.Reals({&sm.scx_Smpl, &sm.scy_Smpl, &sm.SmplShift});

  // Block 3: gates, inputs and membrane values. nA and lA appear twice; the
  // second reading wins.
  io.BlockScalars({&V.mmR, &V.hhR, &V.mm, &V.nn, &V.hh, &V.ii, &V.nM, &V.nA, &V.lA, &V.mCaH, &V.hCaH, &V.kCaH,
                   &V.nKCa, &V.Ca, &V.wAHP, &V.mCaT, &V.hCaT, &V.mBst, &V.mNaP, &V.nA, &V.lA, &V.xD, &V.yD,
                   &r.ss, &r.uu, &P.gNa, &P.gL, &P.VL, &P.Square, &P.tau_m, &P.ro, &P.Vrest, &V.V, &V.Isum,
                   &V.Iden, &V.Isom, &V.Iden_old, &V.VatE});

  io.Reals({&V.gSum, &P.Cm, &P.gNaR, &P.gK, &P.gKM, &P.gKA, &P.gKD, &P.gCaH, &P.gKCa, &P.gAHP, &P.gCaT,
            &P.gBst, &P.gNaP, &P.VNa, &P.VNaR, &P.VK, &r.tau1, &r.Iind, &r.t_Iind, &r.t_IindShift, &P.Faraday,
            &P.dCa, &P.Ca_rest, &P.CaOut, &P.tau_Ca, &P.Temp, &P.Rgas, &pr.ICaH, &P.Vshift, &pr.INA, &pr.IK,
            &pr.IKM, &pr.IKA, &pr.IKD, &pr.IKCa, &pr.IAHP, &pr.ICaT, &pr.IBst, &pr.INaP, &pr.INaR,
            &P.a1Na, &P.a2Na, &P.a3Na, &P.a4Na, &P.b1Na, &P.b2Na, &P.b3Na, &P.b4Na,
            &P.c1Na, &P.c2Na, &P.c3Na, &P.c4Na, &P.d1Na, &P.d2Na, &P.d3Na, &P.d4Na,
            &P.a1NaR, &P.a2NaR, &P.a3NaR, &P.a4NaR, &P.b1NaR, &P.b2NaR, &P.b3NaR, &P.b4NaR,
            &P.c1NaR, &P.c2NaR, &P.c3NaR, &P.c4NaR, &P.d1NaR, &P.d2NaR, &P.d3NaR, &P.d4NaR, &P.Tr_NaR,
            reserved, reserved, reserved, reserved, reserved, reserved, reserved, reserved});
  io.Text(&P.HH_type);
  io.Text(&P.HH_order);
}

// A fresh mark per save: two saves into one folder, even at the same moment,
// never share one, so that a pair mixed from two saves is recognised.
std::string NewPairMark() {
  std::random_device entropy;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string mark = "pair ";
  for (int word = 0; word < 2; ++word)
    for (unsigned v = entropy(), i = 0; i < 8; ++i, v >>= 4) mark.push_back(kHex[v & 15u]);
  return mark;
}

// Both files together are a few kilobytes; a name that leads to anything
// much larger is not a backup.
constexpr size_t kMaxBackupBytes = size_t{16} << 20;

}  // namespace

void SaveSettings(Session& s) {
  BackupWriter w;
  std::string pair = NewPairMark();
  Layout(s, w, pair);
  w.Pair(pair);
  // Both temporaries are written in full before either replaces its file, so
  // that a failure leaves the previous pair; the temporaries never outlive a
  // failure (the writers remove them).
  ColumnFile text(s.PathInWorkDir(kSettingsFile));
  ColumnFile bin(s.PathInWorkDir(kArraysFile));
  text.Text(w.text_);
  bin.Text(w.bin_);
  text.Close();
  bin.Close();
  text.Commit();
  bin.Commit();
}

void RestoreSettings(Session& s) {
  const std::string textPath = s.PathInWorkDir(kSettingsFile);
  const std::string binPath = s.PathInWorkDir(kArraysFile);
  // Both files are read before anything is applied.
  const std::string text = ReadTextFile(textPath, kMaxBackupBytes);
  RestoreSettingsFrom(s, text, ReadTextFile(binPath, kMaxBackupBytes), textPath, binPath);
}

void RestoreSettingsFrom(Session& s, std::string_view text, std::string bin, const std::string& textPath,
                         const std::string& binPath) {
  BackupReader reader(text, std::move(bin), textPath, binPath);
  Session restored = s;
  std::string textPair;
  Layout(restored, reader, textPair);
  std::string binPair;
  reader.Pair(binPair);
  reader.ExpectEnd();
  // A pair written before the mark existed has none in either file and is
  // taken as it is.
  if (textPair != binPair)
    throw InputError("the two backup files come from different saves (\"" + textPair + "\" here, \"" + binPair +
                         "\" in " + std::string(kArraysFile) + "); save the settings again",
                     textPath, 3);
  CheckRestoredValues(restored, textPath);
  s = std::move(restored);
}

}  // namespace hhlab
