// The three tasks in which a project's long operations go to the worker thread: the
// in-process compile, the output generation by the tool chain's compiler and the run-time's
// encode/decode test. Each owns its parameter record and only sets its title and time-out;
// the work is the project's shared run body (Asn1Project::TaskData::run).
#pragma once

#include "ide/app/worker_task.h"
#include "ide/project/asn1_project.h"

// A task over the project's parameter record; N is the kind of work the run body does.
template <typename Data, int N>
class WorkerTask_Runtime : public WorkerTask {
public:
    explicit WorkerTask_Runtime(Data* data) : data_(data) {}
    ~WorkerTask_Runtime() override { delete data_; }
    void execute() override;
    bool isCancelable() const override { return true; }
    Data* data() const { return data_; }

protected:
    Data* data_;
};

// The bodies of the three kinds (project_compile.cpp).
template <>
void WorkerTask_Runtime<Asn1Project::TaskData, 0>::execute();
template <>
void WorkerTask_Runtime<Asn1Project::TaskData, 1>::execute();
template <>
void WorkerTask_Runtime<Asn1Project::TaskData, 4>::execute();

class Asn1Project::WorkerTask_Compile : public WorkerTask_Runtime<Asn1Project::TaskData, 0> {
public:
    // 180000 ms without progress; "<project>: Compiling...".
    explicit WorkerTask_Compile(Asn1Project* project);
};

class Asn1Project::WorkerTask_GenOutFiles : public WorkerTask_Runtime<Asn1Project::TaskData, 1> {
public:
    // No time-out; "<project>: Compiling...". Its compile shows as the first half of the
    // progress.
    WorkerTask_GenOutFiles(Asn1Project* project, bool genSampleCode);
};

class Asn1Project::WorkerTask_Test : public WorkerTask_Runtime<Asn1Project::TaskData, 4> {
public:
    // 20000 ms without progress; "<project>: Testing...". An empty text tests every value.
    WorkerTask_Test(Asn1Project* project, const QString& text);
};
