// description: at the top: first, under no heading
