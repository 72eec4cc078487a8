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

// Opens the files a send stores into: the two response files and, for an order with one, the
// jar. Each can take its name, or nothing is to be sent: an answer must never be fetched only
// to be lost. 0, or -1 with a reason and none left open.
int open_stores(const Order* order, OutputFile* header, OutputFile* body, OutputFile* jar,
                char* reason) {
  if (output_open(header, order->response_header, kOutputPrivate, reason, kReasonSize) != 0)
    return -1;
  if (output_open(body, order->response_body, kOutputPrivate, reason, kReasonSize) != 0) {
    output_discard(header);
    return -1;
  }
  jar->stream = nullptr;
  if (output_check_name(header, reason, kReasonSize) == 0 &&
      output_check_name(body, reason, kReasonSize) == 0 &&
      (order->cookie_jar == nullptr ||
       cookie_jar_open(jar, order->cookie_jar, reason, kReasonSize) == 0))
    return 0;
  output_discard(header);
  output_discard(body);
  return -1;
}

// Sends the order and keeps the response: the cookies the answers set go into the jar, then
// both response files appear, only together.
SendOutcome send(const Order* order, const RequestEntity* entity, curl_slist* cookies,
                 const TransferLimits* limits, char* reason) {
  OutputFile header;
  OutputFile body;
  OutputFile jar;
  if (open_stores(order, &header, &body, &jar, reason) != 0) return kNotSent;
  SendOutcome outcome = kSentAndStored;
  TransferRequest request = {order->uri, order->post, entity->body, entity->body_size,
                             entity->headers, order->referer, cookies, limits};
  TransferResult result;
  if (transfer_run(&request, &body, &header, &result) != 0) {
    format_reason(reason, kReasonSize, "%s", result.reason);
    // A write that failed on the way in: the request went out, its answer was lost.
    outcome = body.error != 0 || header.error != 0 ? kNotStored : kNotSent;
  } else if ((order->cookie_jar != nullptr &&
              cookie_jar_finish(&jar, result.cookies, reason, kReasonSize) != 0) ||
             output_commit(&header, reason, kReasonSize) != 0) {
    outcome = kNotStored;
  } else if (output_commit(&body, reason, kReasonSize) != 0) {
    unlink(order->response_header);  // never a new header beside an old body
    outcome = kNotStored;
  }
  curl_slist_free_all(result.cookies);
  output_discard(&jar);
  output_discard(&header);
  output_discard(&body);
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
