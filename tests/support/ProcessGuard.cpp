#include "support/ProcessGuard.h"

namespace testing_support {

void ProcessGuard::OnTestStart(const ::testing::TestInfo&)
{
    m_restore.clear();
    for (auto& s : m_snapshots) m_restore.push_back(s());
}

void ProcessGuard::OnTestEnd(const ::testing::TestInfo&)
{
    // In the reverse order, as a stack of scoped guards would.
    for (auto it = m_restore.rbegin(); it != m_restore.rend(); ++it) (*it)();
    m_restore.clear();
}

}  // namespace testing_support
