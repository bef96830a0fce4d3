/*
 * Drives a running optimization the way the desktop does. Poster records the serialized bytes of
 * each previous result before posting an input that carries it. The main loop fetches messages and
 * sorts them into the log. For each result, it builds a fresh project input carrying the project
 * results held at that moment and posts it. When the process reports finished with nothing left to
 * fetch, Poster counts how many recorded results no longer serialize to their recorded bytes.
 */
#include "testing/runtime/OptimizationDriver.h"

#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/System.h"
#include "core/common/System/Times/Deadline.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "testing/runtime/InputRecords.h"

#include <optional>
#include <utility>

namespace {

using Bytes = std::vector<unsigned char>;

// A progress message's fraction, or nothing for another array.
std::optional<double> Fraction(IZorArray& message)
{
    // Only a two-element array counts: an integer kind equal to QmrtMsgOptimizationProgress and
    // then a real value; anything else gives nullopt.
    if (message.GetCount() != 2)
        return std::nullopt;
    CZorPtr<IZorBase> kind;
    CZorPtr<IZorBase> value;
    message.Get(kind, 0);
    message.Get(value, 1);
    const auto integer = CZorPtr<IZorInteger>::Query(kind);
    const auto real = CZorPtr<IZorReal>::Query(value);
    if (!integer || !real || static_cast<uint64_t>(integer->GetValue()) != QmrtMsgOptimizationProgress)
        return std::nullopt;
    return real->GetValue();
}

// The input with other previous project results: the desktop builds every
// input from the project results it holds now.
CZorPtr<IQmrtProjectInput> WithProjectResults(IQmrtProjectInput* input, IQmrtProjectResults* project)
{
    // Copies every field but the previous results, which it replaces, so the desktop's input
    // objects are never modified.
    QmrtTestProjectFields fields;
    input->GetIdentity(fields.identity);
    input->GetAtomicInputs(fields.atomicInputs);
    input->GetName(fields.name);
    fields.runFlag = input->GetRunFlag();
    input->GetProjectConfig(fields.config);
    fields.previousResults.Assign(project);
    return CZorPtr<IQmrtProjectInput>(ZorNew<CQmrtTestProjectInput>(std::move(fields)).Get());
}

// Snapshots results at posting so CountChanged can later detect a process that mutated results it
// was handed.
class Poster {
public:
    explicit Poster(IQmrtMessageBox& process) : process_(process) {}

    void Post(IQmrtProjectInput* input)
    {
        CZorPtr<IQmrtProjectResults> project;
        input->GetPreviousResults(project);
        // Both the project's previous results and each model's previous results are snapshotted;
        // empty pointers are skipped by Keep.
        Keep(project.Get());
        CZorPtr<IZorArray> models;
        input->GetAtomicInputs(models);
        for (uint64_t i = 0; models && i < models->GetCount(); ++i) {
            CZorPtr<IZorBase> element;
            models->Get(element, i);
            const auto model = CZorPtr<IQmrtAtomicInput>::Query(element);
            CZorPtr<IQmrtAtomicResults> previous;
            if (model)
                model->GetPreviousResults(previous);
            Keep(previous.Get());
        }
        // The request's return code is dropped; failures surface later as IZorRc messages from
        // FetchMessage.
        const CZorPtr<IZorRc> ignored = process_.PostRequest(input);
    }

    uint64_t CountChanged()
    {
        uint64_t changed = 0;
        // A result posted twice has two entries and is counted twice if it changed; one that could
        // not be serialized at posting always counts.
        for (const auto& [object, bytes] : posted_)
            if (!bytes || ZorStoredBytes(object.Get()) != bytes)
                ++changed;
        return changed;
    }

private:
    void Keep(IZorBase* previous)
    {
        if (previous)
            posted_.emplace_back(CZorPtr<IZorBase>(previous), ZorStoredBytes(previous));
    }

    IQmrtMessageBox& process_;
    std::vector<std::pair<CZorPtr<IZorBase>, std::optional<Bytes>>> posted_;
};

} // namespace

QmrtDriveLog QmrtDriveOptimization(IQmrtMessageBox& process, IQmrtProjectInput* first, const QmrtReposter& repost,
                                   const QmrtDriveOptions& options)
{
    QmrtDriveLog log;
    Poster poster(process);
    CZorPtr<IQmrtProjectInput> last(first);
    // held starts as the first input's previous project results and is replaced by each project
    // results message.
    CZorPtr<IQmrtProjectResults> held;
    first->GetPreviousResults(held);
    poster.Post(first);
    int64_t start = 0;
    // Marks the drive's start; the limit is measured from here.
    ZorSetDeadline(start, 0);
    for (;;) {
        CZorPtr<IZorBase> message;
        process.FetchMessage(message, log.finished);
        // The drive ends only when a fetch returns nothing after finished was reported, so
        // messages still queued after finishing are drained first.
        if (!message && log.finished)
            break;
        // Checked after the fetch, so a message fetched in the round the limit passes is not
        // logged.
        if (ZorIsDeadlinePassed(start, options.limit)) {
            log.timedOut = true;
            process.Stop();
            break;
        }
        if (!message) {
            XZorSystem::SleepMicroseconds(options.tick);
            continue;
        }
        const auto atomic = CZorPtr<IQmrtAtomicResults>::Query(message);
        const auto project = CZorPtr<IQmrtProjectResults>::Query(message);
        if (atomic || project) {
            if (atomic)
                log.results.push_back(atomic);
            else
                log.projectResults.push_back(project);
            log.order += atomic ? 'r' : 'c';
            if (options.onResults)
                options.onResults(message.Get());
            // held is updated before the re-post below, so the input posted for project results
            // already carries them.
            if (project)
                held = project;
            // A model's results go to the reposter, which may return null to post nothing; project
            // results re-post the last input.
            const CZorPtr<IQmrtProjectInput> next = atomic ? repost(atomic.Get()) : last;
            if (next) {
                last = WithProjectResults(next.Get(), held.Get());
                poster.Post(last.Get());
            }
        } else if (const auto array = CZorPtr<IZorArray>::Query(message); array && Fraction(*array)) {
            log.progress.push_back(*Fraction(*array));
            log.order += 'p';
        } else if (const auto rc = CZorPtr<IZorRc>::Query(message)) {
            log.failures.push_back(rc);
            log.order += 'f';
        } else {
            log.order += '?';
        }
    }
    // Counted after the loop, so any change made at any time during the run is seen.
    log.changedAfterPosting = poster.CountChanged();
    return log;
}
