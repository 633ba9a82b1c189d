#pragma once

class CPDFBook;

// The appearance of a pasted scrap on a page that shows turned (its Rotate is 90, 180 or 270): a new form that
// draws the scrap's form (content of the box 0, 0, width, height) turned against the page, so that the scrap reads
// upright where the page's turn is applied, on the screen and in every reader. Its box is (0, 0) to the turned
// size. On an upright page the scrap's own form serves: the answer is `form` itself; 0 when the new form could not
// be made.
int UprightScrapForm(CPDFBook& book, int form, double width, double height, int rotation);
