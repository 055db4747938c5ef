// The encoding file's two worker tasks: the decode loop and the encode loop of the file, run on
// the worker thread through `QuilletApplication::executeTask` (each inside a run-time task of
// the project's session). Both report their progress through their status record and stop at a
// cancel: a decode keeps the messages read so far, an encode puts the old file back.
#pragma once

#include <QByteArray>
#include <QList>

#include "ide/app/worker_task.h"
#include "ide/project/document.h"

class Asn1Encoding;

class EncodingFile::DecodeTask : public WorkerTask {
public:
    // Decodes the file's messages into `values` and the bytes after the last one into `rest`
    // (both the caller's). The time-out is 180 seconds for each message of the file's last
    // decode (at least one), without progress.
    DecodeTask(EncodingFile* file, QList<Asn1Encoding*>& values, QByteArray& rest);
    // Throws the file's error as an `Exception` when the loop fails.
    void execute() override;
    bool isCancelable() const override { return true; }

private:
    EncodingFile* file_;
    QList<Asn1Encoding*>& values_;
    QByteArray& rest_;
};

class EncodingFile::EncodeTask : public WorkerTask {
public:
    // Writes the values and then the raw bytes to the file. The time-out is 180 seconds, times
    // one more for every 5,000 messages beyond the first 5,000.
    EncodeTask(EncodingFile* file, const QList<Asn1Encoding*>& values, const QByteArray& raw);
    void execute() override;
    bool isCancelable() const override { return true; }

private:
    EncodingFile* file_;
    const QList<Asn1Encoding*>& values_;
    const QByteArray& raw_;
};
