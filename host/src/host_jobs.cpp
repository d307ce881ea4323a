/*
 * A mutex-guarded queue of jobs that any thread may post, run by the thread that calls runPending
 * or serveUntil. After stop, neither of them runs any more jobs.
 */
#include "tavrin/host/host_jobs.h"

namespace tavrin::host {

void HostJobs::post(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    posted_.notify_one();
}

void HostJobs::runPending() {
    std::deque<Job> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopped_) return;
        // Swapping the queue out lets the jobs run without the lock, so a job may post more jobs;
        // those wait for the next round.
        due.swap(jobs_);
    }
    for (Job& job : due) job();
}

bool HostJobs::serveUntil(Clock::time_point deadline) {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Jobs that arrive before the deadline are run as they come; the result is true once
            // the deadline passes with nothing queued, and false once stopped.
            posted_.wait_until(lock, deadline, [this] { return stopped_ || !jobs_.empty(); });
            if (stopped_) return false;
            if (jobs_.empty()) return true;
        }
        runPending();
    }
}

void HostJobs::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    posted_.notify_all();
}

bool HostJobs::stopped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopped_;
}

}  // namespace tavrin::host
