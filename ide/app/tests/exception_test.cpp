#include <gtest/gtest.h>

#include "ide/app/exception.h"

TEST(ExceptionTest, CopiesKeepTheMessageAndNumbers) {
    Exception copy(QString{});
    {
        Exception original(QString("Cannot open source file for reading."), 12, 3);
        copy = original;
    }
    EXPECT_EQ(copy.message(), QString("Cannot open source file for reading."));
    EXPECT_EQ(copy.code(), 12);
    EXPECT_EQ(copy.detail(), 3);
    {
        auto* source = new Exception(QString("Invalid node."), 4, 9);
        const Exception constructed(*source);
        delete source;
        EXPECT_EQ(constructed.message(), QString("Invalid node."));
        EXPECT_EQ(constructed.code(), 4);
        EXPECT_EQ(constructed.detail(), 9);
    }

    Exception plain(QString("Internal error"));
    EXPECT_EQ(plain.code(), 0);
    EXPECT_EQ(plain.detail(), 0);
    EXPECT_TRUE(Exception(QString()).message().isNull());
    EXPECT_FALSE(Exception(QString("")).message().isNull());
}
