// Engines for the threads of a parallel walk: each thread borrows one that
// no other thread holds, so every engine's marks serve one run at a time,
// and engines are made only as more threads need one at once.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "simulator/engine/kernel/collection_engine.h"

namespace sammelbilder {

// Makes an engine for the album and pack of the walk, on any thread.
using EngineMaker = std::function<std::unique_ptr<CollectionEngine>()>;

class EnginePool {
 public:
  explicit EnginePool(const EngineMaker& make_engine)
      : make_engine_(make_engine) {}

  // An engine held by the borrower until the loan ends.
  class Loan {
   public:
    Loan(EnginePool& pool, std::unique_ptr<CollectionEngine> engine)
        : pool_(pool), engine_(std::move(engine)) {}
    ~Loan() { pool_.GiveBack(std::move(engine_)); }
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;
    CollectionEngine& operator*() const { return *engine_; }
    CollectionEngine* operator->() const { return engine_.get(); }

   private:
    EnginePool& pool_;
    std::unique_ptr<CollectionEngine> engine_;
  };

  // Throws what the engine maker throws when a new engine is needed.
  Loan Borrow() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (free_.empty()) {
      std::unique_ptr<CollectionEngine> engine = make_engine_();
      // Room for every engine made, so that giving one back, which a
      // destructor does (also while an exception unwinds), never allocates.
      free_.reserve(made_ + 1);
      ++made_;
      return Loan(*this, std::move(engine));
    }
    std::unique_ptr<CollectionEngine> engine = std::move(free_.back());
    free_.pop_back();
    return Loan(*this, std::move(engine));
  }

 private:
  void GiveBack(std::unique_ptr<CollectionEngine> engine) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(engine));
  }

  const EngineMaker& make_engine_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<CollectionEngine>> free_;
  size_t made_ = 0;
};

}  // namespace sammelbilder
