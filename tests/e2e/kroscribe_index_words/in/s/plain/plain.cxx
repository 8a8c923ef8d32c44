// Without a category tag: listed under the none directive only.
