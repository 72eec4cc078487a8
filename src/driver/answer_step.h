// After a send from the menu: the answer becomes the run's page when it is an HTML page with
// a form and the user chooses to fill it in (a confirmation page, a wizard's next step);
// otherwise it is shown, or the run ends there. The answer is converted and scanned once, into
// the form files, which replace the page's before (driver/page_source, driver.h).
#pragma once

// Returns only when the answer is the run's page, scanned into form_count forms, every form
// offered; the viewer replaces the program, or the program ends, otherwise.
void go_on_with_answer();
