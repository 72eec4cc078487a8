#include <curl/curl.h>
#include <unistd.h>

#include "commands.h"
#include "common/order_format.h"
#include "cookie_jar.h"
#include "order_file.h"
#include "output_file.h"
#include "report.h"
#include "request_entity.h"
#include "transfer.h"

namespace {

// What became of a request: sent with its answer stored, not sent (or not answered), or sent
// and answered but the answer could not be stored.
enum SendOutcome { kSentAndStored, kNotSent, kNotStored };

// The files one send stores into, each open on its temporary file until it is committed.
struct Stores {
  OutputFile header;  // the final answer's status line and header lines
  OutputFile body;    // its body
  OutputFile url;     // the URL it came from after redirects
  OutputFile jar;     // the order's jar, when it has one (else its stream is nullptr)
};

// Drops whatever of the stores is still open; what was committed stays.
void discard_stores(Stores* stores) {
  output_discard(&stores->jar);
  output_discard(&stores->url);
  output_discard(&stores->header);
  output_discard(&stores->body);
}

// Opens the files a send stores into: the two response files, the answer's URL and, for an
// order with one, the jar. Each can take its name, or nothing is to be sent: an answer must
// never be fetched only to be lost. 0, or -1 with a reason and none left open.
int open_stores(const Order* order, Stores* stores, char* reason) {
  stores->jar.stream = nullptr;
  if (output_open(&stores->header, order->response_header, kOutputPrivate, reason, kReasonSize) !=
      0)
    return -1;
  if (output_open(&stores->body, order->response_body, kOutputPrivate, reason, kReasonSize) != 0) {
    output_discard(&stores->header);
    return -1;
  }
  if (output_open(&stores->url, order->response_url, kOutputPrivate, reason, kReasonSize) != 0) {
    output_discard(&stores->header);
    output_discard(&stores->body);
    return -1;
  }
  if (output_check_name(&stores->header, reason, kReasonSize) == 0 &&
      output_check_name(&stores->body, reason, kReasonSize) == 0 &&
      output_check_name(&stores->url, reason, kReasonSize) == 0 &&
      (order->cookie_jar == nullptr ||
       cookie_jar_open(&stores->jar, order->cookie_jar, reason, kReasonSize) == 0))
    return 0;
  discard_stores(stores);
  return -1;
}

// Puts the answer in place: the cookies it set into the jar, then its URL, then both response
// files, so that the three response files appear only together. 0, or -1 with a reason (what
// was put in place of them is taken away again).
int commit_stores(const Order* order, Stores* stores, const TransferResult* result, char* reason) {
  if (order->cookie_jar != nullptr &&
      cookie_jar_finish(&stores->jar, result->cookies, reason, kReasonSize) != 0)
    return -1;
  output_write(&stores->url, result->final_url.data(), result->final_url.size());
  if (output_commit(&stores->url, reason, kReasonSize) != 0) return -1;
  if (output_commit(&stores->header, reason, kReasonSize) != 0) {
    unlink(order->response_url);  // never a new URL beside an old answer
    return -1;
  }
  if (output_commit(&stores->body, reason, kReasonSize) != 0) {
    unlink(order->response_url);
    unlink(order->response_header);  // never a new header beside an old body
    return -1;
  }
  return 0;
}

// Sends the order and keeps the response (commit_stores).
SendOutcome send(const Order* order, const RequestEntity* entity, curl_slist* cookies,
                 const TransferLimits* limits, char* reason) {
  Stores stores;
  if (open_stores(order, &stores, reason) != 0) return kNotSent;
  SendOutcome outcome = kSentAndStored;
  TransferRequest request = {order->uri,      order->post,    entity->body, entity->body_size,
                             entity->headers, order->referer, cookies,      limits};
  TransferResult result;
  if (transfer_run(&request, &stores.body, &stores.header, &result) != 0) {
    format_reason(reason, kReasonSize, "%s", result.reason);
    // A write that failed on the way in: the request went out, its answer was lost.
    outcome = stores.body.error != 0 || stores.header.error != 0 ? kNotStored : kNotSent;
  } else if (commit_stores(order, &stores, &result, reason) != 0) {
    outcome = kNotStored;
  }
  curl_slist_free_all(result.cookies);
  discard_stores(&stores);
  return outcome;
}

}  // namespace

int run_order(const char* order_path, const TransferLimits* limits) {
  char reason[kReasonSize];
  Order order;
  RequestEntity entity = {};
  curl_slist* cookies = nullptr;
  SendOutcome outcome = kNotSent;
  bool ready = order_read(order_path, &order, reason, kReasonSize) == 0;
  if (ready && !is_http_url(order.uri)) {
    format_reason(reason, kReasonSize, "%s: not an http or https URL", order.uri);
    ready = false;
  }
  if (ready && order.post)
    ready = request_entity_read(order.request_body, order.request_header, &entity, reason,
                                kReasonSize) == 0;
  if (ready && order.cookie_jar != nullptr)
    ready = cookie_jar_read(order.cookie_jar, &cookies, reason, kReasonSize) == 0;
  if (ready) outcome = send(&order, &entity, cookies, limits, reason);
  curl_slist_free_all(cookies);
  request_entity_free(&entity);
  order_free(&order);
  if (outcome == kSentAndStored) return 0;
  if (outcome == kNotSent) return report_failure(reason);
  char told[kReasonSize + 64];
  format_reason(told, sizeof told, "the request was sent, but its answer could not be stored: %s",
                reason);
  report_failure(told);
  return kExitAnswerNotStored;
}
