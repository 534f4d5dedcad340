#pragma once
// The chain of active procedures, named as the run names them, for the
// report of a runtime failure. A scope guard pushes a name on entry and pops
// it on return; while an exception unwinds the stack the names stay, so the
// handler that catches it sees the chain as it was at the failure.
#include <exception>
#include <string>
#include <vector>

namespace sped {

class ProcChain {
public:
    const std::vector<const char*>& names() const { return names_; }
    void push(const char* name) { names_.push_back(name); }
    void pop() { if (!names_.empty()) names_.pop_back(); }
    void clear() { names_.clear(); }

private:
    std::vector<const char*> names_;
};

class ProcScope {
public:
    ProcScope(ProcChain& chain, const char* name)
        : chain_(chain), depth_(std::uncaught_exceptions()) { chain_.push(name); }
    ~ProcScope() {
        if (std::uncaught_exceptions() == depth_) chain_.pop();
    }
    ProcScope(const ProcScope&) = delete;
    ProcScope& operator=(const ProcScope&) = delete;

private:
    ProcChain& chain_;
    int depth_;
};

}  // namespace sped
