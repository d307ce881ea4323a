#pragma once
// A host program: the logic a user builds from units, run by the host once a cycle after
// the units stepped.
//
// Threads: the host's simulation thread only.

namespace tavrin::host {

class Program {
  public:
    virtual ~Program() = default;
    // A program run begins: forget what the last run left.
    virtual void reset() = 0;
    // One host cycle of `seconds` simulated time.
    virtual void step(double seconds) = 0;
};

}  // namespace tavrin::host
