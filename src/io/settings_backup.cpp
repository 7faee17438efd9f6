#include "io/settings_backup.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/number_text.h"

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

class BackupReader {
 public:
  BackupReader(std::string text, std::string bin, std::string textName, std::string binName)
      : bin_(std::move(bin)), textName_(std::move(textName)), binName_(std::move(binName)) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(line);
    }
  }

  void Reals(std::initializer_list<double*> values) {
    const std::vector<std::string> fields = Fields(values.size(), "numbers");
    size_t i = 0;
    for (double* v : values) {
      const std::string& f = fields[i++];
      char* end = nullptr;
      const double x = std::strtod(f.c_str(), &end);
      if (end == f.c_str() || *end != '\0') Fail("a number, found \"" + f + "\"");
      if (v) *v = x;
    }
  }
  void Ints(std::initializer_list<int32_t*> values) {
    const std::vector<std::string> fields = Fields(values.size(), "integers");
    size_t i = 0;
    for (int32_t* v : values) {
      const std::string& f = fields[i++];
      char* end = nullptr;
      const long x = std::strtol(f.c_str(), &end, 10);
      if (end == f.c_str() || *end != '\0' || x < INT32_MIN || x > INT32_MAX) Fail("an integer, found \"" + f + "\"");
      if (v) *v = static_cast<int32_t>(x);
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
  std::vector<std::string> Fields(size_t n, const char* what) {
    std::istringstream in(NextLine(std::to_string(n) + " " + what));
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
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

template <class Io>
void Layout(Session& s, Io& io) {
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
  io.Text(nullptr);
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

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IOError("cannot open the settings backup", path);
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) throw IOError("cannot read the settings backup", path);
  return all.str();
}

// Writes next to the target, then renames: an interrupted save never leaves a
// half-written backup in place of the previous one.
std::string WriteTemporary(const std::string& path, const std::string& content) {
  const std::string tmp = path + ".tmp";
  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    throw IOError("cannot write the settings backup", path);
  }
  return tmp;
}

}  // namespace

void SaveSettings(Session& s) {
  BackupWriter w;
  Layout(s, w);
  const std::string textPath = s.PathInWorkDir(kSettingsFile);
  const std::string binPath = s.PathInWorkDir(kArraysFile);
  const std::string textTmp = WriteTemporary(textPath, w.text_);
  const std::string binTmp = WriteTemporary(binPath, w.bin_);
  std::error_code ec;
  std::filesystem::rename(textTmp, textPath, ec);
  if (!ec) std::filesystem::rename(binTmp, binPath, ec);
  if (ec) throw IOError("cannot replace the settings backup: " + ec.message(), textPath);
}

void RestoreSettings(Session& s) {
  const std::string textPath = s.PathInWorkDir(kSettingsFile);
  const std::string binPath = s.PathInWorkDir(kArraysFile);
  // Both files are read before anything is applied.
  BackupReader reader(ReadWhole(textPath), ReadWhole(binPath), textPath, binPath);
  Session restored = s;
  Layout(restored, reader);
  reader.ExpectEnd();
  s = std::move(restored);
}

}  // namespace hhlab
