#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace motorcade {

// The wallet after `amount` is added. The sum stops at the largest float either way, and an
// amount that is not a number leaves the wallet as it was: the store refuses a wallet that is
// not a finite number, so an overflowing pickup (authored or from an upgrade row) would
// otherwise stop the game at every later pickup.
inline float WalletPlus(float wallet, float amount) {
  const double sum = static_cast<double>(wallet) + static_cast<double>(amount);
  if (std::isnan(sum)) return wallet;
  return static_cast<float>(
      std::clamp(sum, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

}  // namespace motorcade
