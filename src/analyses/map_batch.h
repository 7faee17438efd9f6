// Map points stepped side by side: a structure of arrays holds neuron A (the
// full model) and neuron B (its threshold model) of several points, one
// point per lane, and every step advances all lanes with the same operations
// in the same order as the object neurons advance one point: with the
// library's exp each lane's numbers equal the one-point path's bit for bit,
// with the polynomial one (LaneExp) they differ in the last bits of the
// exponentials only. The control of a point (its
// noise stream, spike measurement and end) stays per lane; a lane whose point
// has ended takes the next point of the runner's share.
#pragma once

#include <cstddef>
#include <memory>

#include "analyses/us_map.h"
#include "core/neuron_properties.h"
#include "core/observer.h"

namespace hhlab {

struct MapPreparation;

// Points stepped together.
inline constexpr size_t kMapLanes = 8;
// Points a sweep worker takes at once: lanes that finish early refill from
// this share, so a wider share idles fewer lanes behind a long point.
inline constexpr size_t kMapBatchShare = 64;

// Whether the lanes step a map of the model P (the map's neuron A; B is its
// threshold model): the squid-axon family ("Calmar") as a conductance-based
// neuron of one compartment, its resurgent Na absent or of the "Zastek"
// form, in current clamp. Other models run point by point.
bool MapBatchCovers(const NeuronProperties& P);

class MapBatchRunner {
 public:
  // p must outlive the runner and its model must be covered.
  MapBatchRunner(const MapPreparation& p, LaneExp exp);
  ~MapBatchRunner();
  MapBatchRunner(const MapBatchRunner&) = delete;
  MapBatchRunner& operator=(const MapBatchRunner&) = delete;

  // Grid points first to first + count - 1; rows[j] receives point first + j.
  // False when the observer stopped them.
  bool Run(size_t first, size_t count, RunObserver& observer, USMapRow* rows);

 private:
  struct Lanes;
  const MapPreparation& p_;
  LaneExp exp_;
  std::unique_ptr<Lanes> lanes_;
};

}  // namespace hhlab
