// The textbook values of a collection model beyond the plain album: packs
// without doubles, the last pictures ordered, several collectors.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "simulator/engine/model/collection_model.h"
#include "verteilung/expectation.h"

namespace sammelbilder {

// The textbook takes the model the runs are walked by.
using ExpectationModel = CollectionModel;

// What the textbook says of a model's packs.
struct ModelExpectation {
  PackMoments moments;
  // The mean only, and that approximately ("etwa"): for several
  // collectors.
  bool approximate = false;
  // The chance S(k) that k packs leave the run going, k from 0 until it is
  // below 1e-18; empty where not computed.
  std::vector<double> survival;
};

// Nothing where no value is known: several collectors who order the rest,
// and the models of one collector with albums of more than
// kLargestExactAlbum pictures but the plain one.
std::optional<ModelExpectation> ExpectedPacksOfModel(
    const ExpectationModel& model);

// For one collector, the chain over the number of missing pictures, pack
// by pack: a pack of independent draws moves it draw by draw, one without
// doubles by the hypergeometric chance of its new pictures. A run ends
// after the first pack that leaves at most order_rest missing.
std::vector<double> ModelPackSurvival(const ExpectationModel& model);

// For several collectors, every picture needed `collectors` times:
// the expected draws of independent draws (Newman and Shepp),
//   E[D] = n · ∫₀^∞ 1 − (1 − e^(−t) Σ_{i<K} t^i/i!)^m dt,
// for m missing of n pictures, exact for the draws; in packs as
// (E[D] + (pack−1)/2) / pack.
double NewmanSheppDraws(uint32_t album_size, uint32_t missing,
                        uint32_t collectors);

// The chance that a run has ended by `packs` packs, from S.
double ChanceDoneBy(const std::vector<double>& survival, uint64_t packs);

}  // namespace sammelbilder
