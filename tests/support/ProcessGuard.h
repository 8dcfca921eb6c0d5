#pragma once
// Every test starts from the process state the test binary started with.
//
// The program keeps hooks, registries, installed services and settings in
// process-wide state (DokumentHooks, the message service, the grid layouts'
// INI, the user's folders in the environment ...). A test that changes one
// and forgets to put it back changes what the next test in the same process
// sees, so it would pass alone and fail in company. The guard, a gtest
// listener every test binary's main installs, takes a snapshot of each piece
// before every test and puts it back after the test and its fixture are gone.
// ProcessState.cpp lists the pieces, layer by layer.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace testing_support {

class ProcessGuard : public ::testing::EmptyTestEventListener {
public:
    // Called before each test; returns what puts the piece back after it.
    using Snapshot = std::function<std::function<void()>()>;
    void add(Snapshot snapshot) { m_snapshots.push_back(std::move(snapshot)); }

    // A variable, copied and assigned back.
    template <class T>
    void variable(T& v)
    {
        add([&v] { return [&v, saved = v]() mutable { v = std::move(saved); }; });
    }
    // A setter that returns what it replaces: put back by setting it again.
    template <class Set>
    void exchanged(Set set)
    {
        add([set] {
            auto saved = set({});
            set(saved);
            return [set, saved]() mutable { set(std::move(saved)); };
        });
    }

    void OnTestStart(const ::testing::TestInfo&) override;
    void OnTestEnd(const ::testing::TestInfo&) override;

private:
    std::vector<Snapshot> m_snapshots;
    std::vector<std::function<void()>> m_restore;
};

// Adds every piece of process state of the libraries this binary links
// (ProcessState.cpp).
void guardProcessState(ProcessGuard& guard);
// What the programs install at start, as far as this binary links it (the
// program's own InstallProgramServices from common on).
void wireTestProcess();

}  // namespace testing_support
