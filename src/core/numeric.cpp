#include "core/numeric.h"

#include <utility>

namespace hhlab {

std::array<double, 2> Solve2x2(const std::array<double, 4>& A, const std::array<double, 2>& r) {
  double a11 = A[0], a12 = A[1];
  const double a21 = A[2], a22 = A[3];
  double r1 = r[0];
  const double r2 = r[1];
  if (Abs(a11) < 1e-8) {
    a11 += a21;
    a12 += a22;
    r1 += r2;
  }
  const double det = a22 * a11 - a12 * a21;
  // After the row repair a11 can still vanish (a11 = -a21); the determinant
  // then equals -a12*a21, and the formula below would divide by a11 = 0.
  if (Abs(det) <= 1e-8 || a11 == 0) return {kSolve2x2Failure, kSolve2x2Failure};
  const double x2 = a11 * (r2 - a21 * r1 / a11) / det;
  const double x1 = (r1 - a12 * x2) / a11;
  return {x1, x2};
}

GaussVector GaussSolve(int32_t n, GaussMatrix A, GaussVector b) {
  GaussVector x{};
  if (n < 1 || n > kGaussMax) return x;
  for (int j = 1; j <= n - 1; ++j) {
    if (Abs(A[j][j]) < 1e-20) {
      for (int m = j + 1; m <= n; ++m) {
        if (A[m][j] != 0) {
          for (int k = j; k <= n; ++k) std::swap(A[j][k], A[m][k]);
          std::swap(b[j], b[m]);
          break;
        }
      }
    }
    // A column without any nonzero pivot candidate is left as it stands: the
    // system is singular and the corresponding unknown is undetermined.
    if (A[j][j] == 0) continue;
    for (int i = j + 1; i <= n; ++i) {
      const double f = -A[i][j] / A[j][j];
      A[i][j] = 0;
      for (int k = j + 1; k <= n; ++k) A[i][k] += f * A[j][k];
      b[i] += f * b[j];
    }
  }
  for (int i = n; i >= 1; --i) {
    double s = b[i];
    for (int k = i + 1; k <= n; ++k) s -= A[i][k] * x[k];
    x[i] = A[i][i] != 0 ? s / A[i][i] : 0.0;
  }
  return x;
}

void TwoTauFilter(double& y, double& x1, double& x2, double k1, double k2, double h, double s,
                  bool oneTau) {
  if (oneTau) k2 = k1;
  if ((k1 + k2) * h >= 1) {
    y = s;
  } else if (Abs(k1 - k2) < 0.001) {
    x1 = x1 + h * k1 * (s - x1);
    y = y + h * k1 * (x1 - y);
  } else {
    x1 = x1 + h * (s - k1 * x1);
    x2 = x2 + h * (s - k2 * x2);
    y = k1 * k2 / (k2 - k1) * (x1 - x2);
  }
}

}  // namespace hhlab
