#include <curl/curl.h>

#include "commands.h"
#include "cookie_jar.h"
#include "order_file.h"
#include "output_file.h"
#include "report.h"
#include "request_entity.h"
#include "transfer.h"

namespace {

// Sends the order and keeps the response; both response files appear only together, and the
// jar is updated only with them.
int send(const Order* order, const RequestEntity* entity, curl_slist* cookies,
         const TransferLimits* limits, char* reason) {
  OutputFile header;
  OutputFile body;
  if (output_open(&header, order->response_header, kOutputPrivate, reason, kReasonSize) != 0) return -1;
  if (output_open(&body, order->response_body, kOutputPrivate, reason, kReasonSize) != 0) {
    output_discard(&header);
    return -1;
  }
  TransferRequest request = {order->uri, order->post, entity->body, entity->body_size,
                             entity->headers, order->referer, cookies, limits};
  TransferResult result;
  int outcome = transfer_run(&request, &body, &header, &result);
  if (outcome != 0) {
    format_reason(reason, kReasonSize, "%s", result.reason);
  } else if ((order->cookie_jar != nullptr &&
              cookie_jar_write(order->cookie_jar, result.cookies, reason, kReasonSize) != 0) ||
             output_commit(&header, reason, kReasonSize) != 0 ||
             output_commit(&body, reason, kReasonSize) != 0) {
    outcome = -1;
  }
  curl_slist_free_all(result.cookies);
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
  int outcome = order_read(order_path, &order, reason, kReasonSize);
  if (outcome == 0 && !is_http_url(order.uri)) {
    format_reason(reason, kReasonSize, "%s: not an http or https URL", order.uri);
    outcome = -1;
  }
  if (outcome == 0 && order.post)
    outcome = request_entity_read(order.request_body, order.request_header, &entity, reason,
                                  kReasonSize);
  if (outcome == 0 && order.cookie_jar != nullptr)
    outcome = cookie_jar_read(order.cookie_jar, &cookies, reason, kReasonSize);
  if (outcome == 0) outcome = send(&order, &entity, cookies, limits, reason);
  curl_slist_free_all(cookies);
  request_entity_free(&entity);
  order_free(&order);
  return outcome == 0 ? 0 : report_failure(reason);
}
