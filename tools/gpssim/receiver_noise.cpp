#include "tools/gpssim/receiver_noise.h"

namespace quen::gpssim {

PositionError::PositionError(const ReceiverNoise& noise, uint32_t seed) : noise_(noise), gauss_(seed) {
  biasEast_ = gauss_() * noise_.biasSigma;
  biasNorth_ = gauss_() * noise_.biasSigma;
}

void PositionError::Next(double seconds, double& east, double& north) {
  if (!first_) {
    // The drift keeps its spread whatever the rate: its correlation falls with the time between fixes.
    const double rho = std::pow(noise_.biasCorrelation, seconds > 0.0 ? seconds : 0.0);
    const double fresh = std::sqrt(1.0 - rho * rho) * noise_.biasSigma;
    biasEast_ = rho * biasEast_ + fresh * gauss_();
    biasNorth_ = rho * biasNorth_ + fresh * gauss_();
  }
  first_ = false;
  east = biasEast_ + gauss_() * noise_.jitterSigma;
  north = biasNorth_ + gauss_() * noise_.jitterSigma;
}

}  // namespace quen::gpssim
