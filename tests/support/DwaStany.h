#pragma once
// A check box as the user sees it: drawn on or off, the two told apart.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>

namespace testing_support {

// Clicks the box twice (the user turning it over and back) and compares the
// drawings: the first look must be the one it comes back to, and differ from
// the other. A box drawn in a third state fails.
inline void oczekujDwochStanow(QAbstractButton* box)
{
    const QString name = box->objectName();
    const QImage przed = box->grab().toImage();
    box->click();
    const QImage inny = box->grab().toImage();
    box->click();
    const QImage znow = box->grab().toImage();
    EXPECT_EQ(przed, znow) << name.toStdString();
    EXPECT_NE(przed, inny) << name.toStdString();
}

}  // namespace testing_support
