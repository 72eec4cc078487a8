#include "progress.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

constexpr double kFirstDrawAfter = 1.0;  // seconds of transfer before the bar appears
constexpr double kRedrawEvery = 0.2;     // seconds between two drawings
constexpr int kBarWidth = 30;            // characters between the brackets

struct ProgressState {
  bool enabled;      // standard error is a terminal
  double started;    // monotonic seconds at the start of the transfer
  double last_draw;  // monotonic seconds of the last drawing
  bool shown;        // a bar line is on the screen
};

ProgressState progress;  // the one transfer of the program

double now_seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void draw(curl_off_t total, curl_off_t done) {
  double done_kib = static_cast<double>(done) / 1024.0;
  if (total <= 0) {
    std::fprintf(stderr, "\rhttpget: %.0f KiB", done_kib);
  } else {
    if (done > total) done = total;
    int filled = static_cast<int>(done * kBarWidth / total);
    char bar[kBarWidth + 1];
    for (int i = 0; i < kBarWidth; i++) bar[i] = i < filled ? '#' : '-';
    bar[kBarWidth] = '\0';
    std::fprintf(stderr, "\rhttpget: [%s] %3d%% %.0f of %.0f KiB", bar,
                 static_cast<int>(done * 100 / total), done_kib,
                 static_cast<double>(total) / 1024.0);
  }
  std::fflush(stderr);
}

}  // namespace

void progress_start() {
  progress.enabled = isatty(STDERR_FILENO) != 0;
  progress.started = now_seconds();
  progress.last_draw = progress.started;
  progress.shown = false;
}

void progress_update(curl_off_t total, curl_off_t done) {
  if (!progress.enabled) return;
  double now = now_seconds();
  if (now - progress.started < kFirstDrawAfter) return;
  if (progress.shown && now - progress.last_draw < kRedrawEvery) return;
  draw(total, done);
  progress.shown = true;
  progress.last_draw = now;
}

void progress_finish(CURL* curl) {
  if (!progress.shown) return;
  curl_off_t total = -1;
  curl_off_t done = 0;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
  curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &done);
  draw(total, done);
  std::fputc('\n', stderr);
  progress.shown = false;
}
