// A class the import tests of both test programs start from.
#pragma once

// Two students, "Adams, Ann" and "Baker, Ben", and four assignments of the term graded by
// category weights: "Test 1" in Tests, "HW 1" in Homework, and "Lab 1" and "Lab 2" in
// category slot 2, which has no name but a weight of 40 and one worst score dropped, as a
// class may hold after a category's name was cleared. The labs are scored only when
// labsScored is set. The scores are counted and graded.
void SetUpUnnamedCategoryClass(int term, bool labsScored);
