// New value-initialisation options reach the application's record only while no task runs.
#include <QSignalSpy>
#include <QTest>
#include <QVector>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/worker_thread.h"
#include "ide/dialogs/stub_values_hand_over.h"

namespace {

TEST(StubValuesHandOverTest, OptionsWaitForTheRunningTaskToEnd) {
    quilletTest::ensureApplication();
    ApplicationSettings store(quilletTest::testFolder() + "/stub.ini");
    QList<int> values = QVector<int>(39, 0).toList();
    values[0] = 1;
    values[1] = 42; // the bit-string length word

    EXPECT_TRUE(handOverStubValues(&store, values, nullptr));
    EXPECT_TRUE(store.contains("InitValuesDialog/StubValues"));
    store.clear();

    WorkerThread worker;
    for (int state : {WorkerThread::Busy, WorkerThread::Hung}) {
        SCOPED_TRACE(state);
        store.clear();
        worker.setState(state);
        EXPECT_FALSE(handOverStubValues(&store, values, &worker));
        QTest::qWait(3 * WorkerThread::kPollStepMs);
        EXPECT_FALSE(store.contains("InitValuesDialog/StubValues"));
        if (state == WorkerThread::Busy) {
            worker.setState(WorkerThread::Ready);
            EXPECT_TRUE(QTest::qWaitFor([&] { return store.contains("InitValuesDialog/StubValues"); }, 2000));
            EXPECT_EQ(store.value("InitValuesDialog/StubValues").toStringList().value(1), QString("42"));
        }
    }
    worker.setState(WorkerThread::Ready); // the hung hand-over goes through now
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.contains("InitValuesDialog/StubValues"); }, 2000));
}

} // namespace
